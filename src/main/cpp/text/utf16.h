// UTF-16 surrogates. Code units are taken as char32_t so that the same calls
// serve Windows' 16-bit wchar_t and the 32-bit one of the host build.
#ifndef SRC_MAIN_CPP_TEXT_UTF16_H_
#define SRC_MAIN_CPP_TEXT_UTF16_H_

#include <cstddef>
#include <string_view>

namespace zorvu::text {

constexpr char32_t kReplacementCharacter = 0xFFFD;

constexpr bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// The code point that starts at text[*at]; *at moves past it. A surrogate
// without its partner gives U+FFFD, as the system's converters make it.
char32_t NextCodePoint(std::wstring_view text, size_t* at);

// True when a surrogate stands without its partner: such text has no UTF-8
// form and cannot be converted faithfully.
bool HasUnpairedSurrogate(std::wstring_view text);

}  // namespace zorvu::text

#endif  // SRC_MAIN_CPP_TEXT_UTF16_H_
