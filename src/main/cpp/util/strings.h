// UTF-8 <-> UTF-16 conversion, under two rules for two kinds of caller:
//
// - Lenient (the launcher: launch data, manifest, the classpath file):
//   CstringToWstring, WstringToCstring. The input ends at its first NUL and
//   malformed input becomes U+FFFD, as the system converters make it without
//   flags.
// - Strict (the stamping tool and the interpreter bridge): StrictUtf8ToWide,
//   StrictWideToUtf8. The whole string, NULs included; a malformed byte or a
//   lone surrogate is an error, because the other side would otherwise get a
//   different name.
#ifndef SRC_MAIN_CPP_UTIL_STRINGS_H_
#define SRC_MAIN_CPP_UTIL_STRINGS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mintu_util {

// Both stop at the first NUL of their input. Malformed UTF-8 and lone
// surrogates become U+FFFD. Neither fails: a text too long for one system
// conversion goes in pieces.
std::wstring CstringToWstring(const std::string& s);
std::string WstringToCstring(const std::wstring& w);

// Where a piece of text from begin, of at most limit units, ends so that
// converting piece by piece gives what converting the whole does: before a
// byte that is not a continuation byte, or after six continuation bytes,
// past the end of any sequence a decoder reads; never between the halves of
// a surrogate pair.
size_t PieceEnd(std::string_view text, size_t begin, size_t limit);
size_t PieceEnd(std::wstring_view text, size_t begin, size_t limit);

// False, with *out empty, for input that is not exactly convertible.
bool StrictUtf8ToWide(const std::string& utf8, std::wstring* out);
bool StrictWideToUtf8(const std::wstring& wide, std::string* out);

}  // namespace mintu_util

#endif  // SRC_MAIN_CPP_UTIL_STRINGS_H_
