// The base's share of a child launch: quoting, handing the plan to the
// executor, and the report of what stopped it.
#include "launcher/command_line.h"
#include "launcher/executor.h"
#include "launcher/launcher_base.h"
#include "launcher/util/error_reporting.h"

namespace zorvu::launcher {

std::wstring BinaryLauncherBase::QuoteArgument(const std::wstring& argument) const {
  return QuoteWindowsArgument(argument);
}

ExitStatus BinaryLauncherBase::RunChildProcess(LaunchPlan&& plan) {
  for (EnvironmentChange& change :
       RunfilesEnvironment({symlink_runfiles_enabled, manifest_file, runfiles_dir})) {
    plan.environment.push_back(std::move(change));
  }
  std::vector<std::wstring> quoted;
  quoted.reserve(plan.arguments.size());
  for (const std::wstring& argument : plan.arguments) quoted.push_back(QuoteArgument(argument));
  LaunchRemovals removals;
  const Result<ExitStatus> end = ExecuteLaunch(plan, quoted, &removals);
  if (!end.ok()) ReportErrorText(end.failure().message);
  return end.ok() ? end.value() : end.failure().exit_code;
}

}  // namespace zorvu::launcher
