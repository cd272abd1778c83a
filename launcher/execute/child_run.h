// One child process, started and waited for; the outcome says whether it
// could not start or exited, and with which code.
#ifndef LAUNCHER_EXECUTE_CHILD_RUN_H_
#define LAUNCHER_EXECUTE_CHILD_RUN_H_

#include <cstdint>
#include <string>

#include "launcher/rules/launch_plan.h"
#include "launcher/execute/process_calls.h"
#include "launcher/util/subsystem.h"

namespace zorvu::launcher {

struct ChildOutcome {
  enum class End {
    kExited,        // code: the child's exit code, all 32 bits
    kNotStarted,    // code: the system error of the start; reason: its text
    kExitCodeLost,  // the wait or the exit-code query failed; reason: why
    kInterrupted,   // a console event came first; the child never ran
  };
  End end = End::kExited;
  uint32_t code = 0;
  std::string reason;
};

// Starts command_line (NUL-terminated, writable, as CreateProcessW wants it)
// as the program application (nullptr: the command line's first word names
// it) with no handle inheritance, the environment block environment (nullptr:
// the launcher's own) and the launcher's directory, and waits for it without
// a time limit. The child starts suspended and runs
// only once it is in its job (child_job.h), so that nothing it starts
// escapes; console events are watched from before the start on
// (console_events.h). In the windowed launcher (subsystem kWindows) a
// kShared child gets no console window but the launcher's redirected
// standard handles (child_standard_handles.h), and the start-up cursor is
// cleared once it runs (start_feedback.h).
ChildOutcome RunChild(const ProcessCalls& calls, const wchar_t* application, wchar_t* command_line,
                      const wchar_t* environment, ConsoleWindow console_window,
                      Subsystem subsystem);

// A start that failed with the calling thread's last error.
ChildOutcome NotStarted();

}  // namespace zorvu::launcher

#endif  // LAUNCHER_EXECUTE_CHILD_RUN_H_
