// Hexadecimal digits for messages and encodings.
#ifndef SRC_MAIN_CPP_TEXT_HEX_H_
#define SRC_MAIN_CPP_TEXT_HEX_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace zorvu::text {

enum class HexLetters { kLower, kUpper };

// Appends value in hexadecimal without "0x": its digits without leading
// zeros, padded with zeros to min_digits.
template <typename Char>
void AppendHex(std::basic_string<Char>* out, uint32_t value, size_t min_digits = 1,
               HexLetters letters = HexLetters::kLower) {
  const char* const digits =
      letters == HexLetters::kLower ? "0123456789abcdef" : "0123456789ABCDEF";
  Char reversed[8];
  size_t count = 0;
  do {
    reversed[count++] = static_cast<Char>(digits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  for (size_t i = count; i < min_digits; ++i) out->push_back(static_cast<Char>('0'));
  while (count > 0) out->push_back(reversed[--count]);
}

// value in lower-case hexadecimal, without leading zeros ("0" for 0).
inline std::string LowerHex(uint32_t value) {
  std::string text;
  AppendHex(&text, value);
  return text;
}

}  // namespace zorvu::text

#endif  // SRC_MAIN_CPP_TEXT_HEX_H_
