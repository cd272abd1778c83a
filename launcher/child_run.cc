#include "launcher/child_run.h"

#include "launcher/child_job.h"
#include "launcher/console_events.h"
#include "launcher/explain.h"
#include "launcher/util/error_reporting.h"
#include "src/main/cpp/util/scoped_handle.h"

namespace zorvu::launcher {
namespace {

const ProcessCalls kWindowsCalls = {&::CreateProcessW,          &::WaitForSingleObject,
                                    &::GetExitCodeProcess,      &::ResumeThread,
                                    &::TerminateProcess,        &::CreateJobObjectW,
                                    &::SetInformationJobObject, &::AssignProcessToJobObject};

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
  // A value, not a named local: it is built in the caller's place.
  return ChildOutcome{ChildOutcome::End::kExited, exit_code, std::string()};
}

// CreateProcessW as a launch has always called it (no inheritance, the
// launcher's environment and directory, a zeroed STARTUPINFOW), but with the
// child's first thread held until it is in its job.
bool StartSuspended(const ProcessCalls& calls, const wchar_t* application, wchar_t* command_line,
                    ConsoleWindow console_window, PROCESS_INFORMATION* info) {
  STARTUPINFOW startup_info = {};
  startup_info.cb = sizeof(startup_info);
  DWORD flags = CREATE_SUSPENDED;
  if (console_window == ConsoleWindow::kNone) flags |= CREATE_NO_WINDOW;
  return calls.create_process(application, command_line, nullptr, nullptr, FALSE, flags, nullptr,
                              nullptr, &startup_info, info) != FALSE;
}

// A child whose first thread could not run: ended with the resume's error,
// which is also the outcome's. Its own function, so that the outcome is
// built in the caller's place.
ChildOutcome EndUnresumed(const ProcessCalls& calls, HANDLE process) {
  ChildOutcome outcome = Failed(ChildOutcome::End::kNotStarted);
  calls.terminate_process(process, outcome.code);
  return outcome;
}

}  // namespace

const ProcessCalls& WindowsProcessCalls() { return kWindowsCalls; }

ChildOutcome NotStarted() { return Failed(ChildOutcome::End::kNotStarted); }

ChildOutcome RunChild(const ProcessCalls& calls, const wchar_t* application, wchar_t* command_line,
                      ConsoleWindow console_window) {
  WatchConsoleEvents();
  if (ConsoleEventWithoutChild()) return Interrupted();
  PROCESS_INFORMATION info = {};
  if (!StartSuspended(calls, application, command_line, console_window, &info)) {
    return NotStarted();
  }
  const mintu_util::ScopedProcessInformation child(info);
  const ChildJob job(calls, child.Process());
  Explain(job.Holds() ? "job: the child runs in a job that ends with the launcher"
                      : "job: the system refused a job; the child runs without one");
  // A windowless child gets no console events, so they stay the launcher's.
  const ConsoleChildMark mark(console_window == ConsoleWindow::kShared ? child.Process() : nullptr);
  if (!mark.Marked()) {
    calls.terminate_process(child.Process(), kControlCExit);
    return Interrupted();
  }
  if (calls.resume_thread(child.Thread()) == kResumeFailed)
    return EndUnresumed(calls, child.Process());
  return WaitFor(calls, child.Process());
}

}  // namespace zorvu::launcher
