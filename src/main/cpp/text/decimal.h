// Decimal digits of integers, appended to 8-bit or wide strings. The
// launcher writes its numbers itself: every C runtime then gives the same
// bytes, and no copy carries a C99 printf for a few digits.
#ifndef SRC_MAIN_CPP_TEXT_DECIMAL_H_
#define SRC_MAIN_CPP_TEXT_DECIMAL_H_

#include <cstdint>
#include <string>

namespace zorvu::text {

template <typename String>
void AppendDecimal(uint64_t value, String* out) {
  char reversed[20];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) out->push_back(reversed[--count]);
}

// A negative value gets a '-' before its digits.
template <typename String>
void AppendSignedDecimal(int64_t value, String* out) {
  uint64_t magnitude = static_cast<uint64_t>(value);
  if (value < 0) {
    out->push_back('-');
    magnitude = 0 - magnitude;
  }
  AppendDecimal(magnitude, out);
}

template <typename String = std::string>
String DecimalText(uint64_t value) {
  String text;
  AppendDecimal(value, &text);
  return text;
}

template <typename String = std::string>
String SignedDecimalText(int64_t value) {
  String text;
  AppendSignedDecimal(value, &text);
  return text;
}

}  // namespace zorvu::text

#endif  // SRC_MAIN_CPP_TEXT_DECIMAL_H_
