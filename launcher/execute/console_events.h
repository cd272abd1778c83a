// Console control events while a launch runs. Ctrl-C and Ctrl-Break reach
// every process on the console, the child included, so the launcher leaves
// the decision to its console child and returns the child's exit code. An
// event that comes while no console child runs (before it starts, while a
// classpath jar is made, during the clean-up) is remembered: no further
// child starts, the launch's files go as on any other end, and the launcher
// exits with STATUS_CONTROL_C_EXIT.
//
// The system runs the handler on a thread of its own, the one place where
// the launcher is not single-threaded; all the handler touches is the
// remembered flag and the console child's handle.
#ifndef LAUNCHER_EXECUTE_CONSOLE_EVENTS_H_
#define LAUNCHER_EXECUTE_CONSOLE_EVENTS_H_

#include "launcher/platform/windows.h"

#include "launcher/failure.h"

namespace zorvu::launcher {

// STATUS_CONTROL_C_EXIT, what a process that Ctrl-C ended exits with.
constexpr ExitStatus kControlCExit = 0xC000013A;

// Installs the handler, once; it stays until the launcher ends.
void WatchConsoleEvents();

// What the handler decides for one event: TRUE for Ctrl-C, Ctrl-Break and
// close. For a close it first waits until the console child, if one runs,
// has ended. FALSE (the system's default) for anything else.
BOOL HandleConsoleEvent(DWORD event);

// Whether an event came while no console child ran.
bool ConsoleEventWithoutChild();

// While an object lives, events are left to process, a console child that
// is about to run (null for a windowless child, which gets no events: then
// only the check). Marked() is false when an event had come before; then
// nothing is marked.
class ConsoleChildMark {
 public:
  explicit ConsoleChildMark(HANDLE process);
  ~ConsoleChildMark();
  ConsoleChildMark(const ConsoleChildMark&) = delete;
  ConsoleChildMark& operator=(const ConsoleChildMark&) = delete;
  bool Marked() const { return marked; }

 private:
  bool marked;
};

// STATUS_CONTROL_C_EXIT when an event came while no console child ran,
// status otherwise.
ExitStatus ExitStatusAfterConsoleEvents(ExitStatus status);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_EXECUTE_CONSOLE_EVENTS_H_
