#include "launcher/execute/child_run.h"

#include <optional>

#include "launcher/execute/child_job.h"
#include "launcher/execute/child_standard_handles.h"
#include "launcher/execute/console_events.h"
#include "launcher/explain.h"
#include "launcher/execute/start_feedback.h"
#include "launcher/util/error_reporting.h"
#include "src/main/cpp/util/scoped_handle.h"

namespace zorvu::launcher {
namespace {

// Not const, for bytes (docs/size.md); handed out as const only.
ProcessCalls kWindowsCalls = {&::CreateProcessW,          &::WaitForSingleObject,
                                    &::GetExitCodeProcess,      &::ResumeThread,
                                    &::TerminateProcess,        &::CreateJobObjectW,
                                    &::SetInformationJobObject, &::AssignProcessToJobObject,
                                    &::UpdateProcThreadAttribute, &ClearStartFeedback};

constexpr DWORD kResumeFailed = static_cast<DWORD>(-1);

// The outcome for the calling thread's last error, read before anything
// else can change it.
ChildOutcome Failed(ChildOutcome::End end) {
  ChildOutcome outcome;
  outcome.end = end;
  outcome.code = GetLastError();
  outcome.reason = LastErrorText();
  return outcome;
}

ChildOutcome Interrupted() {
  ChildOutcome outcome;
  outcome.end = ChildOutcome::End::kInterrupted;
  return outcome;
}

// Waits for the started child and reads its exit code.
ChildOutcome WaitFor(const ProcessCalls& calls, HANDLE process) {
  if (calls.wait_for_single_object(process, INFINITE) != WAIT_OBJECT_0) {
    return Failed(ChildOutcome::End::kExitCodeLost);
  }
  DWORD exit_code = 0;
  if (!calls.get_exit_code_process(process, &exit_code)) {
    return Failed(ChildOutcome::End::kExitCodeLost);
  }
  return ChildOutcome{ChildOutcome::End::kExited, exit_code, std::string()};
}

// What the child meets: the console launcher's own console; or, for the
// windowed launcher's child, no console window and the launcher's
// redirected standard handles; or (kNone) a console of its own without a
// window. A windowed interpreter (pythonw.exe, javaw.exe) ignores
// CREATE_NO_WINDOW and runs as it is.
struct ChildConsole {
  bool no_window;
  bool passes_standard_handles;
};

ChildConsole ChildConsoleFor(ConsoleWindow console_window, Subsystem subsystem) {
  const bool shared = console_window == ConsoleWindow::kShared;
  const bool windowed = subsystem == Subsystem::kWindows;
  return {!shared || windowed, shared && windowed};
}

// CreateProcessW as a launch has always called it (no inheritance, the
// launcher's directory, a zeroed STARTUPINFOW), but with the child's first
// thread held until it is in its job; when handles are passed, only they are
// inherited.
bool StartSuspended(const ProcessCalls& calls, const wchar_t* application, wchar_t* command_line,
                    const wchar_t* environment, ChildConsole console, PROCESS_INFORMATION* info) {
  STARTUPINFOEXW startup = {};
  startup.StartupInfo.cb = sizeof(startup.StartupInfo);
  DWORD flags = CREATE_SUSPENDED;
  if (console.no_window) flags |= CREATE_NO_WINDOW;
  if (environment != nullptr) flags |= CREATE_UNICODE_ENVIRONMENT;
  // Copied only where they are passed: the console launcher's start stays as it was.
  std::optional<ChildStandardHandles> handles;
  if (console.passes_standard_handles) handles.emplace();
  BOOL inherit = FALSE;
  if (handles && handles->Any()) {
    if (!handles->PassIn(calls, &startup)) return false;
    flags |= EXTENDED_STARTUPINFO_PRESENT;
    inherit = TRUE;
  }
  // The system reads the block and does not change it.
  return calls.create_process(application, command_line, nullptr, nullptr, inherit, flags,
                              const_cast<wchar_t*>(environment), nullptr, &startup.StartupInfo,
                              info) != FALSE;
}

// A child whose first thread could not run: ended with the resume's error,
// which is also the outcome's.
ChildOutcome EndUnresumed(const ProcessCalls& calls, HANDLE process) {
  ChildOutcome outcome = Failed(ChildOutcome::End::kNotStarted);
  calls.terminate_process(process, outcome.code);
  return outcome;
}

}  // namespace

const ProcessCalls& WindowsProcessCalls() { return kWindowsCalls; }

ChildOutcome NotStarted() { return Failed(ChildOutcome::End::kNotStarted); }

ChildOutcome RunChild(const ProcessCalls& calls, const wchar_t* application, wchar_t* command_line,
                      const wchar_t* environment, ConsoleWindow console_window,
                      Subsystem subsystem) {
  WatchConsoleEvents();
  if (ConsoleEventWithoutChild()) return Interrupted();
  const ChildConsole console = ChildConsoleFor(console_window, subsystem);
  PROCESS_INFORMATION info = {};
  if (!StartSuspended(calls, application, command_line, environment, console, &info)) {
    return NotStarted();
  }
  const mintu_util::ScopedProcessInformation child(info);
  // A launcher killed from here until the child is in its job leaves the
  // child suspended and outside that job (a job the launcher itself was in
  // still holds it): a process that never runs and never ends by itself,
  // holding its image file and the handles it was given (under Wine even a
  // console child's standard handles, so a reader of the launcher's pipes
  // waits) until someone ends it. Accepted: the window is three system calls
  // long and none of the child's code runs in it; closing it would take
  // naming the job at the start (PROC_THREAD_ATTRIBUTE_JOB_LIST, Windows 10
  // 1607 and later).
  const ChildJob job(calls, child.Process());
  Explain(job.Holds() ? "job: the child runs in a job that ends with the launcher"
                      : "job: the system refused a job; the child runs without one");
  // A windowless child gets no console events, so they stay the launcher's.
  const ConsoleChildMark mark(console.no_window ? nullptr : child.Process());
  if (!mark.Marked()) {
    calls.terminate_process(child.Process(), kControlCExit);
    return Interrupted();
  }
  if (calls.resume_thread(child.Thread()) == kResumeFailed)
    return EndUnresumed(calls, child.Process());
  if (console.passes_standard_handles) calls.clear_start_feedback();
  return WaitFor(calls, child.Process());
}

}  // namespace zorvu::launcher
