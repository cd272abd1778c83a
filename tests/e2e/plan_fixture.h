// A launch plan for child cases that drive the executor in process: it runs
// the fake interpreter and has one file to write first and remove after, in
// the directory that %EXECUTOR_TEST_DIR% names; and the executor's caller.
#ifndef TESTS_E2E_PLAN_FIXTURE_H_
#define TESTS_E2E_PLAN_FIXTURE_H_

#include <windows.h>

#include <string>
#include <vector>

#include "launcher/execute/executor.h"
#include "launcher/rules/launch_plan.h"
#include "launcher/util/error_reporting.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {

inline std::wstring ExecutorTestDir() {
  std::vector<wchar_t> value(32768);
  DWORD n = GetEnvironmentVariableW(L"EXECUTOR_TEST_DIR", value.data(), 32768);
  return std::wstring(value.data(), n);
}

inline launcher::LaunchPlan PlanWithAFile() {
  launcher::LaunchPlan plan;
  plan.executable = BuiltProgram(L"fake_interpreter.exe");
  const std::wstring file = ExecutorTestDir() + L"\\launch-file.txt";
  plan.files.to_write.push_back({file, "x", "cannot write %ls"});
  plan.files.to_remove.push_back(file);
  return plan;
}

// What the entry point does with a plan: executes it, reports what stopped
// it, and then the launch's files go. Returns the launch's exit code.
inline launcher::ExitStatus ExecuteAndReport(
    const launcher::ProcessCalls& calls, const launcher::LaunchPlan& plan,
    launcher::Subsystem subsystem = launcher::Subsystem::kConsole) {
  launcher::LaunchRemovals removals;
  const launcher::Result<launcher::ExitStatus> end =
      launcher::ExecuteLaunchWith(calls, plan, {}, &removals, subsystem);
  if (end.ok()) return end.value();
  launcher::ReportErrorText(end.failure().message);
  return end.failure().exit_code;
}

}  // namespace zorvu::testing

#endif  // TESTS_E2E_PLAN_FIXTURE_H_
