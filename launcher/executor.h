// Carries out a launch plan: the one place where a launch writes its files,
// prints or starts (with the child's environment) and waits, and removes its
// files.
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

// In this order: the files to write, then either the print or the start
// (with the child's environment block) and the wait, then the removals. quoted_arguments are plan.arguments quoted. Returns the exit
// code of the launch.
ExitStatus ExecuteLaunch(const LaunchPlan& plan, const std::vector<std::wstring>& quoted_arguments);

// ExecuteLaunch with calls in place of the kernel32 functions that start
// and wait for the child, for a launcher of subsystem (ExecuteLaunch: its
// own). A failed start or a lost exit code is reported (not fatally) before
// the files are removed.
ExitStatus ExecuteLaunchWith(const ProcessCalls& calls, const LaunchPlan& plan,
                             const std::vector<std::wstring>& quoted_arguments,
                             Subsystem subsystem = Subsystem::kConsole);

// The launch's exit code for an outcome: the child's exit code, the system
// error of a failed start, 1 when the exit code was lost, or
// STATUS_CONTROL_C_EXIT when a console event came before the start.
ExitStatus ExitStatusOf(const ChildOutcome& outcome);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_EXECUTOR_H_
