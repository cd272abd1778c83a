// The shared base of the Bash, Python and Java launchers: what each reads
// (the observed inputs, the launch data, the runfiles) and the plan's common
// end (the runfiles variables, the quoted arguments).
#ifndef LAUNCHER_PLAN_LAUNCHER_BASE_H_
#define LAUNCHER_PLAN_LAUNCHER_BASE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "launcher/failure.h"
#include "launcher/observe/launch_data.h"
#include "launcher/rules/launch_plan.h"
#include "launcher/observe/launch_inputs.h"
#include "launcher/runfiles/runfiles.h"

namespace zorvu::launcher {

class BinaryLauncherBase {
 public:
  // Reads nothing: each argument outlives the launcher.
  BinaryLauncherBase(const LaunchInputs& inputs, const RunfilesSetup& setup,
                     const Runfiles& runfiles)
      : inputs(inputs), setup(setup), runfiles(runfiles) {}
  BinaryLauncherBase(const BinaryLauncherBase&) = delete;
  BinaryLauncherBase& operator=(const BinaryLauncherBase&) = delete;

  std::wstring QuoteArgument(const std::wstring& argument) const;

 protected:
  // Each launcher's LaunchTarget() gives the launch as a plan, or what stops
  // it, and changes nothing outside. Nothing virtual: plan_launch.cc makes,
  // plans and ends each as its own type (docs/size.md).
  ~BinaryLauncherBase() = default;

  // The steps below stop the plan at their first failure: it is kept (see
  // Failed) and they yield an empty value. A launcher checks Failed() after
  // each, before anything it explains, and then returns Stopped(). One
  // check each costs less than a result each (docs/size.md).
  bool Failed() const { return failure.has_value(); }
  // Hands the kept failure on, once.
  Result<LaunchPlan> Stopped() const;
  // Keeps failure: the plan stops here.
  void Stop(Failure&& failure) const;
  // Where a step that reports into a Status keeps its failure.
  Status* FailureSlot() const { return &failure; }

  std::wstring RequireLaunchInfo(const char* key) const;
  std::wstring LaunchInfoOrEmpty(const char* key) const;
  // The interpreter named by key: its bare name (with or without ".exe") is
  // left for the search path, anything else is a runfiles path.
  std::wstring InterpreterPath(const char* key, const wchar_t* bare_name) const;
  std::wstring Rlocation(const std::wstring& path, RunfilesPath has_workspace_name) const;
  // A recording pass sees no files, so that it never touches the disk.
  PathKind KindOf(const std::wstring& path) const;

  const std::wstring& GetOwnPath() const { return inputs.own_path; }
  const std::wstring& WorkingDirectory() const { return inputs.working_directory; }
  const std::vector<std::wstring>& GetArguments() const { return inputs.arguments; }
  const ObservedEnvironment& Environment() const { return inputs.environment; }
  RunId& GetRunId() const { return inputs.run_id; }
  // Whether this pass only records the runfiles lookups: it may stop after
  // the last one, before anything that names a file of the run.
  bool Recording() const { return runfiles.Recording(); }
  std::wstring RunfilesDirFromBinaryPath() const;
  // The plan with the runfiles variables for the child and its arguments
  // quoted with QuoteArgument.
  Result<LaunchPlan> Finished(LaunchPlan&& plan) const;

 private:
  const LaunchInputs& inputs;
  const RunfilesSetup& setup;
  const Runfiles& runfiles;
  mutable Status failure;
};

}  // namespace zorvu::launcher

#endif  // LAUNCHER_PLAN_LAUNCHER_BASE_H_
