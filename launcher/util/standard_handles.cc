#include "launcher/util/standard_handles.h"

namespace zorvu::launcher {

HANDLE UsableStandardHandle(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
  // FILE_TYPE_UNKNOWN is also the answer for a handle that is not valid;
  // only the last error tells the two apart.
  SetLastError(NO_ERROR);
  if (GetFileType(handle) == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return nullptr;
  return handle;
}

}  // namespace zorvu::launcher
