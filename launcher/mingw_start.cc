// The launcher's process start in MinGW builds, in place of the runtime's
// crt2u.o. That start brings about 10 KB into every copy for what a launch
// never uses: runtime pseudo-relocations (the link fails without them if one
// is ever needed), TLS callbacks, the signal and math-error hooks and the
// wildcard expansion, which is off. What a launch does use is done here the
// same way: the application type of the executable's subsystem, the C
// runtime's own parsing of the command line, no-op handling of invalid C
// runtime arguments, static constructors, and exit() with the value of wmain.
#include <stdlib.h>

#include <cstdint>

#include "launcher/util/subsystem.h"

extern "C" {

// msvcrt's start-up interface, which no public header declares.
struct StartupInfo {
  int new_mode;
};
__declspec(dllimport) int __cdecl __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** env,
                                                 int expand_wildcards, StartupInfo* info);
__declspec(dllimport) void __cdecl __set_app_type(int type);
__declspec(dllimport) void __cdecl _amsg_exit(int message);
void __cdecl __main();  // runs the static constructors (libmingw32's gccmain.o)
int wmain(int argc, wchar_t* argv[]);

// The runtime's start defines atexit over _onexit for an executable.
int __cdecl atexit(void(__cdecl* function)(void)) {
  return _onexit(reinterpret_cast<_onexit_t>(function)) != nullptr ? 0 : -1;
}

namespace {

constexpr int kConsoleApplication = 1;
constexpr int kWindowedApplication = 2;
constexpr int kNoWildcards = 0;
constexpr int kNoSpaceForArguments = 8;  // the runtime's message R6008, exit code 255

void __cdecl IgnoreInvalidParameter(const wchar_t*, const wchar_t*, const wchar_t*, unsigned int,
                                    std::uintptr_t) {}

}  // namespace

[[noreturn]] void __cdecl LauncherStart() {
  if (zorvu::launcher::OwnSubsystem() == zorvu::launcher::Subsystem::kWindows) {
    __set_app_type(kWindowedApplication);
    // A windowed application's runtime would show its own failures (abort,
    // R6008) in a box of its own; the launcher's failures have their own
    // rule (failure_box.h).
    _set_error_mode(_OUT_TO_STDERR);
  } else {
    __set_app_type(kConsoleApplication);
  }
  _set_invalid_parameter_handler(IgnoreInvalidParameter);
  int argc = 0;
  wchar_t** argv = nullptr;
  wchar_t** env = nullptr;
  StartupInfo info = {0};
  if (__wgetmainargs(&argc, &argv, &env, kNoWildcards, &info) < 0) _amsg_exit(kNoSpaceForArguments);
  __main();
  exit(wmain(argc, argv));
}

}  // extern "C"
