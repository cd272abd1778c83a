// UTF-8 <-> UTF-16 conversion.
#ifndef SRC_MAIN_CPP_UTIL_STRINGS_H_
#define SRC_MAIN_CPP_UTIL_STRINGS_H_

#include <cstdint>
#include <string>

namespace mintu_util {

// Both stop at the first NUL of their input. Malformed UTF-8 becomes U+FFFD;
// a failing system conversion ends the process with exit code 37.
std::wstring CstringToWstring(const std::string& s);
std::string WstringToCstring(const std::wstring& w);

// Like WstringToCstring, but reports a failure (with the system error code in
// *error when error is not null) instead of ending the process.
bool TryWstringToCstring(const std::wstring& w, std::string* out, uint32_t* error);

}  // namespace mintu_util

#endif  // SRC_MAIN_CPP_UTIL_STRINGS_H_
