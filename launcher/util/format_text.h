// The launcher's printf-style messages, formatted by the launcher itself so
// that MinGW and MSVC builds print the same bytes (their C runtimes disagree
// on a bare %s).
//
//   %ls  a NUL-terminated wide string, unchanged
//   %hs  a NUL-terminated 8-bit string, each byte becoming the character of
//        the same value (no code-page conversion)
//   %%   one percent sign
//   %d   an int; %lu and %lx an unsigned long in decimal and lower-case hex;
//   %llu an unsigned long long; %zu a size_t
//
// A null string argument is written as "(null)", as the C runtimes do. Any
// other % is written as it stands, so that a mistake shows in the message.
#ifndef LAUNCHER_UTIL_FORMAT_TEXT_H_
#define LAUNCHER_UTIL_FORMAT_TEXT_H_

#include <cstdarg>
#include <string>

namespace zorvu::launcher {

std::wstring FormatText(const wchar_t* format, ...);
std::wstring FormatTextV(const wchar_t* format, va_list args);
// The same with an ASCII format, each byte one character: half the bytes of
// a wide literal in every copy of the launcher.
std::wstring FormatText(const char* format, ...);
std::wstring FormatTextV(const char* format, va_list args);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_UTIL_FORMAT_TEXT_H_
