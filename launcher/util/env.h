// Reading the launcher's own environment, which it never changes.
#ifndef LAUNCHER_UTIL_ENV_H_
#define LAUNCHER_UTIL_ENV_H_

#include <string>

namespace zorvu::launcher {

// True when the variable is set and not empty; *value is untouched otherwise.
bool ReadEnvVar(const wchar_t* name, std::wstring* value);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_UTIL_ENV_H_
