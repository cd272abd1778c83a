// The fatal ends of the string conversions, apart so that their exact output
// can be checked: the system converters do not fail on any input a test can
// build.
#ifndef SRC_MAIN_CPP_UTIL_STRINGS_INTERNAL_H_
#define SRC_MAIN_CPP_UTIL_STRINGS_INTERNAL_H_

#include <cstdint>
#include <string>

namespace mintu_util {

// Write the failure line on standard error and end with exit code 37.
[[noreturn]] void ExitOnCstringConversionFailure(const std::string& input, uint32_t error);
[[noreturn]] void ExitOnWstringConversionFailure(const std::wstring& input, uint32_t error);

}  // namespace mintu_util

#endif  // SRC_MAIN_CPP_UTIL_STRINGS_INTERNAL_H_
