// The file operations with their system call passed in, so that a test can see
// the exact path each one hands to the system.
#ifndef LAUNCHER_UTIL_FILES_INTERNAL_H_
#define LAUNCHER_UTIL_FILES_INTERNAL_H_

#include "launcher/platform/windows.h"

namespace zorvu::launcher::internal {

using AttributesCall = DWORD(WINAPI*)(LPCWSTR);
using RemovalCall = BOOL(WINAPI*)(LPCWSTR);

bool IsDirectoryAttributes(DWORD attributes);
bool IsDirectoryWith(const wchar_t* path, AttributesCall get_attributes);
bool IsFileWith(const wchar_t* path, AttributesCall get_attributes);
// Keeps the last error of the failed call for the caller.
bool RemoveWith(const wchar_t* path, RemovalCall remove);

}  // namespace zorvu::launcher::internal

#endif  // LAUNCHER_UTIL_FILES_INTERNAL_H_
