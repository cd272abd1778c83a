// The launcher's standard handles, as far as they lead somewhere.
#ifndef LAUNCHER_UTIL_STANDARD_HANDLES_H_
#define LAUNCHER_UTIL_STANDARD_HANDLES_H_

#include "launcher/platform/windows.h"

namespace zorvu::launcher {

// The standard handle which (STD_INPUT_HANDLE, ...) when it is a file, a
// pipe or a console the process can use; null otherwise (a windowed program
// started from Explorer has none, a closed or stale handle is refused).
HANDLE UsableStandardHandle(DWORD which);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_UTIL_STANDARD_HANDLES_H_
