// The launcher's own environment, which the child inherits.
#ifndef LAUNCHER_UTIL_ENV_H_
#define LAUNCHER_UTIL_ENV_H_

#include <string>

namespace zorvu::launcher {

// True when the variable is set and not empty; *value is untouched otherwise.
bool ReadEnvVar(const wchar_t* name, std::wstring* value);
bool WriteEnvVar(const wchar_t* name, const std::wstring& value);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_UTIL_ENV_H_
