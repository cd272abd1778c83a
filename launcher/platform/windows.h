// The product's one way to <windows.h>: every file that includes this gets
// the same declarations, and no other product file includes <windows.h>.
#ifndef LAUNCHER_PLATFORM_WINDOWS_H_
#define LAUNCHER_PLATFORM_WINDOWS_H_

// The build also passes these to every Windows compile (CMakeLists.txt), for
// the tests, the tools and system headers that reach <windows.h> before this
// file does (winsock2.h, psapi.h); here they hold for any other compile too.
// Wide names for the unsuffixed functions and macros.
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
// No winsock 1, RPC, shell or DDE declarations.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// std::min and std::max stay usable.
#ifndef NOMINMAX
#define NOMINMAX
#endif
// wingdi.h's ERROR macro would stand for the log severity of that name.
#ifndef NOGDI
#define NOGDI
#endif

#include <windows.h>  // IWYU pragma: export

#endif  // LAUNCHER_PLATFORM_WINDOWS_H_
