// The launcher's reading of a decimal number (java_version, --classpath_limit
// values): like strtol in the "C" locale, leading white space and one sign,
// then digits up to the first non-digit; the rest is ignored. For 8-bit and
// wide text alike, so that the stamping tool judges a value as the launcher
// reads it.
#ifndef LAUNCHER_DECIMAL_INT32_H_
#define LAUNCHER_DECIMAL_INT32_H_

#include <cstdint>
#include <string_view>

namespace zorvu::launch_data {

// False when no digit follows the white space and sign, or the number is
// outside the signed 32-bit range.
template <typename Char>
bool ParseDecimalInt32(std::basic_string_view<Char> text, int32_t* value) {
  // 2^31: the magnitude of the most negative 32-bit value.
  constexpr int64_t kMaxMagnitude = int64_t{1} << 31;
  auto is_digit = [](Char c) { return c >= Char('0') && c <= Char('9'); };
  auto is_space = [](Char c) { return c == Char(' ') || (c >= Char('\t') && c <= Char('\r')); };
  size_t i = 0;
  while (i < text.size() && is_space(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == Char('+') || text[i] == Char('-'))) {
    negative = text[i] == Char('-');
    ++i;
  }
  if (i == text.size() || !is_digit(text[i])) return false;
  int64_t magnitude = 0;
  for (; i < text.size() && is_digit(text[i]); ++i) {
    magnitude = magnitude * 10 + (text[i] - Char('0'));
    if (magnitude > kMaxMagnitude) return false;
  }
  if (!negative && magnitude == kMaxMagnitude) return false;
  *value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
}

}  // namespace zorvu::launch_data

#endif  // LAUNCHER_DECIMAL_INT32_H_
