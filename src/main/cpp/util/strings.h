// UTF-8 <-> UTF-16 conversion, under two rules for two kinds of caller:
//
// - Lenient (the launcher: launch data, manifest, log lines, the classpath
//   file): CstringToWstring, WstringToCstring, TryWstringToCstring. The
//   input ends at its first NUL and malformed input becomes U+FFFD, as the
//   system converters make it without flags.
// - Strict (the stamping tool and the interpreter bridge): StrictUtf8ToWide,
//   StrictWideToUtf8. The whole string, NULs included; a malformed byte or a
//   lone surrogate is an error, because the other side would otherwise get a
//   different name.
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

// False, with *out empty, for input that is not exactly convertible.
bool StrictUtf8ToWide(const std::string& utf8, std::wstring* out);
bool StrictWideToUtf8(const std::wstring& wide, std::string* out);

}  // namespace mintu_util

#endif  // SRC_MAIN_CPP_UTIL_STRINGS_H_
