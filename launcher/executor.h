// Carries out a launch plan: the one place where a launch writes its files,
// changes the environment, prints or starts and waits, and removes its files.
#ifndef LAUNCHER_EXECUTOR_H_
#define LAUNCHER_EXECUTOR_H_

#include <string>
#include <vector>

#include "launcher/child_run.h"
#include "launcher/launch_plan.h"
#include "launcher/launcher_base.h"
#include "launcher/process_calls.h"

namespace zorvu::launcher {

// Creates or truncates file.path and writes its bytes, or ends the run with
// file.unwritable_format.
void WriteLaunchFile(const LaunchFile& file);

// In this order: the files to write, the environment, then either the print
// or (with the child's environment) the start and the wait, then the
// removals. quoted_arguments are plan.arguments quoted. Returns the exit
// code of the launch.
ExitStatus ExecuteLaunch(const LaunchPlan& plan, const std::vector<std::wstring>& quoted_arguments);

// Builds the command line (ending the run when it is too long), runs the
// child through calls, reports a failed start or a lost exit code, and
// returns the exit code of the launch.
ExitStatus StartAndWaitWith(const ProcessCalls& calls, const std::wstring& executable,
                            const std::vector<std::wstring>& quoted_arguments,
                            ConsoleWindow console_window);

// The launch's exit code for an outcome: the child's exit code, the system
// error of a failed start, or 1 when the exit code was lost.
ExitStatus ExitStatusOf(const ChildOutcome& outcome);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_EXECUTOR_H_
