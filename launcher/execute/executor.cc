#include "launcher/execute/executor.h"

#include <utility>

#include "launcher/execute/child_run.h"
#include "launcher/rules/command_line.h"
#include "launcher/execute/console_events.h"
#include "launcher/execute/child_environment.h"
#include "launcher/explain.h"
#include "launcher/execute/junction_directory.h"
#include "launcher/execute/program_lookup.h"
#include "launcher/rules/program_search.h"
#include "launcher/util/bounded_text.h"
#include "launcher/util/error_reporting.h"
#include "launcher/util/files.h"
#include "src/main/cpp/util/file_windows.h"
#include "src/main/cpp/util/system_message.h"

namespace zorvu::launcher {
namespace {

// The steps below return false, with *failure, when the launch stops.

bool MakeJunctionDirectoryOf(const LaunchFiles& files, LaunchRemovals* removals, Failure* failure) {
  const JunctionDirectory& dir = files.junction_directory;
  if (dir.path.empty()) return true;
  // One of this name that an earlier launch left.
  RemoveJunctionDirectory(dir.path);
  removals->AddJunctionDirectory(dir.path);
  return MakeJunctionDirectory(dir, failure);
}

bool WriteLaunchFile(const LaunchFile& file, LaunchRemovals* removals, Failure* failure) {
  // A write that fails part way may still leave the file.
  removals->AddFile(file.path);
  std::wstring written = file.path;
  mintu_util::PrefixLongPathW(&written);
  if (WriteNewFile(written, file.bytes)) return true;
  *failure = Fail(file.unwritable_format, file.path.c_str());
  return false;
}

// The junction directory, then the files, each heard of by removals first.
bool MakeLaunchFiles(const LaunchFiles& files, LaunchRemovals* removals, Failure* failure) {
  for (const std::wstring& file : files.to_remove) removals->AddFile(file);
  if (!MakeJunctionDirectoryOf(files, removals, failure)) return false;
  for (const LaunchFile& file : files.to_write) {
    if (!WriteLaunchFile(file, removals, failure)) return false;
  }
  return true;
}

void ExplainOutcome(const ChildOutcome& outcome, ULONGLONG start_time) {
  if (!Explaining() || outcome.end != ChildOutcome::End::kExited) return;
  Explain("child exited with code %lu (0x%lx) after %llu ms",
          static_cast<unsigned long>(outcome.code), static_cast<unsigned long>(outcome.code),
          GetTickCount64() - start_time);
}

// The launch's end for the child's outcome.
bool EndOf(const ChildOutcome& outcome, const std::wstring& command_line, ExitStatus* status,
           Failure* failure) {
  switch (outcome.end) {
    case ChildOutcome::End::kExited:
      *status = outcome.code;
      return true;
    case ChildOutcome::End::kInterrupted:
      *status = kControlCExit;
      return true;
    case ChildOutcome::End::kNotStarted:
      *failure = Fail("Cannot launch process: %ls\nReason: %hs", BoundedText(command_line).c_str(),
                      outcome.reason.c_str());
      failure->exit_code = outcome.code;
      return false;
    case ChildOutcome::End::kExitCodeLost:
      break;
  }
  *failure = Fail("Cannot get the exit code of process: %ls\nReason: %hs", command_line.c_str(),
                  outcome.reason.c_str());
  return false;
}

// A bare name is started as the file the launcher's own search found, so
// that the system's search, which looks in the working directory, never
// runs; the command line keeps the name as it was.
ChildOutcome RunProgram(const ProcessCalls& calls, const LaunchPlan& plan, wchar_t* command_line,
                        Subsystem subsystem, Status* failure) {
  const std::wstring& executable = plan.executable;
  const std::wstring block = ChildEnvironmentBlock(plan.environment);
  const wchar_t* environment = block.empty() ? nullptr : block.c_str();
  if (!IsBareProgramName(executable)) {
    return RunChild(calls, nullptr, command_line, environment, plan.console_window, subsystem);
  }
  std::wstring application;
  if (!FindBareProgram(executable, plan.launcher_directory, ChildSearchPath(plan.environment),
                       &application, failure)) {
    if (*failure) return NotStarted();
    Explain("search: no %ls in the launcher's directory, the system directories or PATH",
            executable);
    SetLastError(ERROR_FILE_NOT_FOUND);  // what the system's own search reports
    return NotStarted();
  }
  Explain("search: %ls found: %ls", executable, application);
  return RunChild(calls, application.c_str(), command_line, environment, plan.console_window,
                  subsystem);
}

bool StartAndWait(const ProcessCalls& calls, const LaunchPlan& plan,
                  const std::vector<std::wstring>& quoted_arguments, LaunchRemovals* removals,
                  Subsystem subsystem, ExitStatus* status, Failure* failure) {
  Result<std::wstring> built = BuildCommandLine(plan.executable, quoted_arguments);
  if (!built.ok()) {
    *failure = std::move(built.failure());
    return false;
  }
  // The string's own buffer is writable, as CreateProcessW wants it.
  std::wstring& command_line = built.value();
  removals->ExplainRemovals();
  Explain("command line: %ls", command_line.c_str());
  const ULONGLONG start_time = Explaining() ? GetTickCount64() : 0;
  Status search_failure;
  const ChildOutcome outcome =
      RunProgram(calls, plan, command_line.data(), subsystem, &search_failure);
  if (search_failure) {
    *failure = std::move(*search_failure);
    return false;
  }
  ExplainOutcome(outcome, start_time);
  return EndOf(outcome, command_line, status, failure);
}

// A print that did not arrive is no success: the caller would take an empty
// or cut command for the real one.
bool Print(const LaunchPlan& plan, const std::vector<std::wstring>& quoted_arguments,
           LaunchRemovals* removals, ExitStatus* status, Failure* failure) {
  removals->ExplainRemovals();
  Explain(plan.print_mode == PrintMode::kCommand
              ? "print mode: the command is printed, nothing is started"
              : "print mode: the program's path is printed, nothing is started");
  uint32_t error = 0;
  if (PrintTextToStdout(PrintedText(plan.executable, plan.print_mode, quoted_arguments), &error)) {
    *status = 0;
    return true;
  }
  *failure =
      Fail("Cannot write to standard output: %hs", mintu_util::DescribeErrorCodeA(error).c_str());
  return false;
}

}  // namespace

Result<ExitStatus> ExecuteLaunch(const LaunchPlan& plan,
                                 const std::vector<std::wstring>& quoted_arguments,
                                 LaunchRemovals* removals) {
  return ExecuteLaunchWith(WindowsProcessCalls(), plan, quoted_arguments, removals, OwnSubsystem());
}

Result<ExitStatus> ExecuteLaunchWith(const ProcessCalls& calls, const LaunchPlan& plan,
                                     const std::vector<std::wstring>& quoted_arguments,
                                     LaunchRemovals* removals, Subsystem subsystem) {
  // From here on an event must not end the launcher before its files go:
  // when a child will start, and while junctions and a jar are made, even
  // for a print.
  if (plan.print_mode == PrintMode::kNone || !plan.files.junction_directory.path.empty()) {
    WatchConsoleEvents();
  }
  Failure failure;
  ExitStatus status = 0;
  if (!MakeLaunchFiles(plan.files, removals, &failure)) return failure;
  const bool ended =
      plan.print_mode != PrintMode::kNone
          ? Print(plan, quoted_arguments, removals, &status, &failure)
          : StartAndWait(calls, plan, quoted_arguments, removals, subsystem, &status, &failure);
  if (!ended) return failure;
  return status;
}

}  // namespace zorvu::launcher
