#include "launcher/child_run.h"

#include "launcher/util/error_reporting.h"
#include "src/main/cpp/util/scoped_handle.h"

namespace zorvu::launcher {
namespace {

const ProcessCalls kWindowsCalls = {&::CreateProcessW, &::WaitForSingleObject,
                                    &::GetExitCodeProcess};

// The outcome for the calling thread's last error, read before anything
// else can change it.
ChildOutcome Failed(ChildOutcome::End end) {
  ChildOutcome outcome;
  outcome.end = end;
  outcome.code = GetLastError();
  outcome.reason = LastErrorText();
  return outcome;
}

}  // namespace

const ProcessCalls& WindowsProcessCalls() { return kWindowsCalls; }

ChildOutcome RunChild(const ProcessCalls& calls, wchar_t* command_line,
                      ConsoleWindow console_window) {
  STARTUPINFOW startup_info = {};
  startup_info.cb = sizeof(startup_info);
  PROCESS_INFORMATION info = {};
  const DWORD flags = console_window == ConsoleWindow::kNone ? CREATE_NO_WINDOW : 0;
  if (!calls.create_process(nullptr, command_line, nullptr, nullptr, FALSE, flags, nullptr, nullptr,
                            &startup_info, &info)) {
    return Failed(ChildOutcome::End::kNotStarted);
  }
  const mintu_util::ScopedProcessInformation child(info);
  if (calls.wait_for_single_object(child.Process(), INFINITE) != WAIT_OBJECT_0) {
    return Failed(ChildOutcome::End::kExitCodeLost);
  }
  DWORD exit_code = 0;
  if (!calls.get_exit_code_process(child.Process(), &exit_code)) {
    return Failed(ChildOutcome::End::kExitCodeLost);
  }
  ChildOutcome outcome;
  outcome.code = exit_code;
  return outcome;
}

}  // namespace zorvu::launcher
