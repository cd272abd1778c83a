#include "launcher/executor.h"

#include "launcher/console_events.h"
#include "launcher/execute/child_environment.h"
#include "launcher/explain.h"
#include "launcher/pending_removals.h"
#include "launcher/program_lookup.h"
#include "launcher/program_search.h"
#include "launcher/util/bounded_text.h"
#include "launcher/util/error_reporting.h"
#include "launcher/util/files.h"
#include "src/main/cpp/util/system_message.h"

namespace zorvu::launcher {
namespace {

// Pending before anything is written, so that a fatal report from here on
// (the command line too long) takes them with it.
void PendLaunchFiles(const LaunchFiles& files) {
  for (const std::wstring& file : files.to_remove) PendFileRemoval(file);
  for (const std::wstring& dir : files.junction_directories_to_remove) {
    PendJunctionDirectoryRemoval(dir);
  }
}

void RemoveLaunchFiles(const LaunchFiles& files) {
  for (const std::wstring& file : files.to_remove) {
    const bool removed = RemovePendingFile(file);
    Explain(removed ? "removed %ls" : "could not remove %ls", file);
  }
  for (const std::wstring& dir : files.junction_directories_to_remove) {
    RemovePendingJunctionDirectory(dir);
    Explain("removed the junction directory %ls", dir);
  }
}

void ExplainOutcome(const ChildOutcome& outcome, ULONGLONG start_time) {
  if (!Explaining() || outcome.end != ChildOutcome::End::kExited) return;
  Explain("child exited with code %lu (0x%lx) after %llu ms",
          static_cast<unsigned long>(outcome.code), static_cast<unsigned long>(outcome.code),
          GetTickCount64() - start_time);
}

void ReportOutcome(const ChildOutcome& outcome, const wchar_t* command_line) {
  switch (outcome.end) {
    case ChildOutcome::End::kExited:
    case ChildOutcome::End::kInterrupted:
      break;
    case ChildOutcome::End::kNotStarted:
      ReportError("Cannot launch process: %ls\nReason: %hs",
                  BoundedText(std::wstring(command_line)).c_str(), outcome.reason.c_str());
      break;
    case ChildOutcome::End::kExitCodeLost:
      ReportError("Cannot get the exit code of process: %ls\nReason: %hs", command_line,
                  outcome.reason.c_str());
      break;
  }
}

// A bare name is started as the file the launcher's own search found, so
// that the system's search, which looks in the working directory, never
// runs; the command line keeps the name as it was.
ChildOutcome RunProgram(const ProcessCalls& calls, const LaunchPlan& plan, wchar_t* command_line,
                        Subsystem subsystem) {
  const std::wstring& executable = plan.executable;
  const std::wstring block = ChildEnvironmentBlock(plan.environment);
  const wchar_t* environment = block.empty() ? nullptr : block.c_str();
  if (!IsBareProgramName(executable)) {
    return RunChild(calls, nullptr, command_line, environment, plan.console_window, subsystem);
  }
  std::wstring application;
  if (!FindBareProgram(executable, ChildSearchPath(plan.environment), &application)) {
    Explain("search: no %ls in the launcher's directory, the system directories or PATH",
            executable);
    SetLastError(ERROR_FILE_NOT_FOUND);  // what the system's own search reports
    return NotStarted();
  }
  Explain("search: %ls found: %ls", executable, application);
  return RunChild(calls, application.c_str(), command_line, environment, plan.console_window,
                  subsystem);
}

// Builds the command line (ending the run when it is too long), runs the
// child, reports a failed start or a lost exit code, and returns the exit
// code of the launch.
ExitStatus StartAndWait(const ProcessCalls& calls, const LaunchPlan& plan,
                        const std::vector<std::wstring>& quoted_arguments, Subsystem subsystem) {
  // The string's own buffer is writable, as CreateProcessW wants it.
  std::wstring command_line = CommandLineOrExit(plan.executable, quoted_arguments);
  Explain("command line: %ls", command_line.c_str());
  const ULONGLONG start_time = Explaining() ? GetTickCount64() : 0;
  const ChildOutcome outcome = RunProgram(calls, plan, command_line.data(), subsystem);
  ExplainOutcome(outcome, start_time);
  ReportOutcome(outcome, command_line.c_str());
  return ExitStatusOf(outcome);
}

// A print that did not arrive is no success: the caller would take an empty
// or cut command for the real one.
ExitStatus PrintOrReport(const std::wstring& text) {
  uint32_t error = 0;
  if (PrintTextToStdout(text, &error)) return 0;
  ReportError("Cannot write to standard output: %hs",
              mintu_util::DescribeErrorCodeA(error).c_str());
  return 1;
}

}  // namespace

void WriteLaunchFile(const LaunchFile& file) {
  // A write that fails part way may still leave the file.
  PendFileRemoval(file.path);
  if (!WriteNewFile(file.path, file.bytes)) {
    ReportErrorAndExit(file.unwritable_format, file.path.c_str());
  }
}

ExitStatus ExitStatusOf(const ChildOutcome& outcome) {
  switch (outcome.end) {
    case ChildOutcome::End::kExited:
    case ChildOutcome::End::kNotStarted:
      return outcome.code;
    case ChildOutcome::End::kInterrupted:
      return kControlCExit;
    case ChildOutcome::End::kExitCodeLost:
      break;
  }
  return 1;
}

ExitStatus ExecuteLaunch(const LaunchPlan& plan,
                         const std::vector<std::wstring>& quoted_arguments) {
  return ExecuteLaunchWith(WindowsProcessCalls(), plan, quoted_arguments, OwnSubsystem());
}

ExitStatus ExecuteLaunchWith(const ProcessCalls& calls, const LaunchPlan& plan,
                             const std::vector<std::wstring>& quoted_arguments,
                             Subsystem subsystem) {
  // From here on an event must not end the launcher before its files go.
  if (plan.print_mode == PrintMode::kNone) WatchConsoleEvents();
  PendLaunchFiles(plan.files);
  for (const LaunchFile& file : plan.files.to_write) WriteLaunchFile(file);
  ExitStatus status = 0;
  if (plan.print_mode != PrintMode::kNone) {
    Explain(plan.print_mode == PrintMode::kCommand
                ? "print mode: the command is printed, nothing is started"
                : "print mode: the program's path is printed, nothing is started");
    status = PrintOrReport(PrintedText(plan.executable, plan.print_mode, quoted_arguments));
  } else {
    status = StartAndWait(calls, plan, quoted_arguments, subsystem);
  }
  RemoveLaunchFiles(plan.files);
  return status;
}

}  // namespace zorvu::launcher
