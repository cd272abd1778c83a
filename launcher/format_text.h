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
#ifndef LAUNCHER_FORMAT_TEXT_H_
#define LAUNCHER_FORMAT_TEXT_H_

#include <cstdarg>
#include <string>

namespace zorvu::launcher {

// Char is wchar_t, or char for an ASCII format whose bytes become characters
// of the same values (docs/size.md). Defined for those two.
template <typename Char>
std::wstring FormatText(const Char* format, ...);
template <typename Char>
std::wstring FormatTextV(const Char* format, va_list args);
// FormatTextV appended to *out: no string of its own to copy from.
template <typename Char>
void AppendFormattedV(const Char* format, va_list args, std::wstring* out);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_FORMAT_TEXT_H_
