// Carries out a launch plan: the one place where a launch makes its files
// and junctions, prints or starts (with the child's environment) and waits.
// What stops it comes back as a value, for the caller to report; the
// launch's files go with its owner (execute/launch_removals.h), after that
// report.
#ifndef LAUNCHER_EXECUTE_EXECUTOR_H_
#define LAUNCHER_EXECUTE_EXECUTOR_H_

#include <string>
#include <vector>

#include "launcher/execute/launch_removals.h"
#include "launcher/failure.h"
#include "launcher/rules/launch_plan.h"
#include "launcher/execute/process_calls.h"
#include "launcher/util/subsystem.h"

namespace zorvu::launcher {

// In this order: the junction directory and its junctions, the files to
// write, then either the print or the start and the wait. quoted_arguments
// are plan.arguments quoted. removals hears of the files to remove, then of
// the junction directory and of each file before it is made. Returns the
// exit code of the launch: the child's, 0 for a print, or
// STATUS_CONTROL_C_EXIT when a console event came before the start. Or the
// failure: a file or junction that could not be made, a command line too
// long, a print that was not written or a lost exit code (exit code 1), or a
// failed start (the system's error).
Result<ExitStatus> ExecuteLaunch(const LaunchPlan& plan,
                                 const std::vector<std::wstring>& quoted_arguments,
                                 LaunchRemovals* removals);

// ExecuteLaunch with calls in place of the kernel32 functions that start
// and wait for the child, for a launcher of subsystem (ExecuteLaunch: its
// own).
Result<ExitStatus> ExecuteLaunchWith(const ProcessCalls& calls, const LaunchPlan& plan,
                                     const std::vector<std::wstring>& quoted_arguments,
                                     LaunchRemovals* removals,
                                     Subsystem subsystem = Subsystem::kConsole);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_EXECUTE_EXECUTOR_H_
