// ReadEnvVar with its system call passed in, so that a test can play a value
// too long for the fixed buffer, which Wine cannot hold.
#ifndef LAUNCHER_UTIL_ENV_INTERNAL_H_
#define LAUNCHER_UTIL_ENV_INTERNAL_H_

#include "launcher/platform/windows.h"

#include <string>

namespace zorvu::launcher::internal {

// The buffer holds 32,768 units, but the read offers the system one fewer:
// room for the longest value Windows documents (32,766 units) and its NUL.
constexpr DWORD kEnvBufferCapacity = 32768;
constexpr DWORD kEnvReadSize = 32767;

using GetEnvCall = DWORD(WINAPI*)(LPCWSTR, LPWSTR, DWORD);

bool ReadEnvVarWith(const wchar_t* name, std::wstring* value, GetEnvCall get_variable);

}  // namespace zorvu::launcher::internal

#endif  // LAUNCHER_UTIL_ENV_INTERNAL_H_
