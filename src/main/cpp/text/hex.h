// Hexadecimal digits of integers, appended to 8-bit or wide strings, for
// messages and encodings.
#ifndef SRC_MAIN_CPP_TEXT_HEX_H_
#define SRC_MAIN_CPP_TEXT_HEX_H_

#include <cstdint>
#include <string>

namespace zorvu::text {
namespace internal {

template <typename String>
void AppendHexDigits(uint64_t value, const char* digits, int min_digits, String* out) {
  // From the end, zeros included, then one push loop, for size (docs/size.md).
  char text[16];
  int start = 16;
  do {
    text[--start] = digits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  while (start > 0 && 16 - start < min_digits) text[--start] = '0';
  for (; start < 16; ++start) out->push_back(text[start]);
}

}  // namespace internal

// Without "0x": the digits without leading zeros, padded with zeros to
// min_digits (at most 16).
template <typename String>
void AppendHex(uint64_t value, String* out, int min_digits = 1) {
  internal::AppendHexDigits(value, "0123456789abcdef", min_digits, out);
}

template <typename String>
void AppendUpperHex(uint64_t value, String* out, int min_digits = 1) {
  internal::AppendHexDigits(value, "0123456789ABCDEF", min_digits, out);
}

template <typename String = std::string>
String HexText(uint64_t value, int min_digits = 1) {
  String text;
  AppendHex(value, &text, min_digits);
  return text;
}

}  // namespace zorvu::text

#endif  // SRC_MAIN_CPP_TEXT_HEX_H_
