#include "launcher/execute/console_events.h"

#include "src/main/cpp/util/scoped_handle.h"

namespace zorvu::launcher {
namespace {

// Guards the two below between the launcher's thread and the handler's.
SRWLOCK lock = SRWLOCK_INIT;
HANDLE console_child = nullptr;
bool event_without_child = false;

bool handler_installed = false;  // the launcher's thread only

class Locked {
 public:
  Locked() { AcquireSRWLockExclusive(&lock); }
  ~Locked() { ReleaseSRWLockExclusive(&lock); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
};

void RememberUnlessAChildRuns() {
  Locked locked;
  if (console_child == nullptr) event_without_child = true;
}

// A handle of our own to the console child, so that the launcher's thread
// may close its handle while we wait; none (and the event remembered) when
// no console child runs.
mintu_util::ScopedHandle ConsoleChildOrRemember() {
  Locked locked;
  if (console_child == nullptr) {
    event_without_child = true;
    return mintu_util::ScopedHandle();
  }
  // Without a copy there is nothing safe to wait on; the system then ends
  // the launcher as it would without this handler.
  HANDLE copy = nullptr;
  DuplicateHandle(GetCurrentProcess(), console_child, GetCurrentProcess(), &copy, SYNCHRONIZE,
                  FALSE, 0);
  return mintu_util::ScopedHandle(copy);
}

BOOL WINAPI Handler(DWORD event) {
  const BOOL handled = HandleConsoleEvent(event);
  if (handled && event == CTRL_CLOSE_EVENT) {
    // The system ends the launcher as soon as this returns, which would cut
    // short its clean-up and lose the child's exit code. The launcher's
    // thread ends the process instead (or the system, after its time-out).
    // The wait on the launcher's own end needs no import of its own (docs/size.md).
    WaitForSingleObject(GetCurrentProcess(), INFINITE);
  }
  return handled;
}

}  // namespace

void WatchConsoleEvents() {
  if (handler_installed) return;
  // Not SetConsoleCtrlHandler(nullptr, TRUE): that sets the "ignore Ctrl-C"
  // flag that children inherit, and the child must still get Ctrl-C.
  handler_installed = SetConsoleCtrlHandler(&Handler, TRUE) != FALSE;
}

BOOL HandleConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      RememberUnlessAChildRuns();
      return TRUE;
    case CTRL_CLOSE_EVENT: {
      const mintu_util::ScopedHandle child = ConsoleChildOrRemember();
      if (child.IsValid()) WaitForSingleObject(child.Get(), INFINITE);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

bool ConsoleEventWithoutChild() {
  Locked locked;
  return event_without_child;
}

ConsoleChildMark::ConsoleChildMark(HANDLE process) {
  Locked locked;
  marked = !event_without_child;
  if (marked) console_child = process;
}

ConsoleChildMark::~ConsoleChildMark() {
  if (!marked) return;
  Locked locked;
  console_child = nullptr;
}

ExitStatus ExitStatusAfterConsoleEvents(ExitStatus status) {
  return ConsoleEventWithoutChild() ? kControlCExit : status;
}

}  // namespace zorvu::launcher
