// The lenient conversions with pieces of a size of the test's choosing: the
// real pieces are too long for a test to build.
#ifndef SRC_MAIN_CPP_UTIL_STRINGS_INTERNAL_H_
#define SRC_MAIN_CPP_UTIL_STRINGS_INTERNAL_H_

#include <cstddef>
#include <string>

namespace mintu_util {

std::wstring CstringToWstringInPieces(const std::string& s, size_t piece_units);
std::string WstringToCstringInPieces(const std::wstring& w, size_t piece_units);

}  // namespace mintu_util

#endif  // SRC_MAIN_CPP_UTIL_STRINGS_INTERNAL_H_
