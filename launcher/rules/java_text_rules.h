// The Java launcher's text rules: splitting a list, reading a decimal number
// and matching a flag prefix. Templates over the string type, so that a host
// whose wchar_t is 32 bits checks the same code with char16_t; no locale and
// no C library classification is involved.
#ifndef LAUNCHER_RULES_JAVA_TEXT_RULES_H_
#define LAUNCHER_RULES_JAVA_TEXT_RULES_H_

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace zorvu::launcher {

namespace java_text_internal {

// The pieces of value up to each separator, the empty ones only when asked;
// one loop serves both lists, for size (docs/size.md).
template <typename String>
std::vector<String> Split(const String& value, typename String::value_type separator,
                          bool keep_empty) {
  std::vector<String> pieces;
  size_t start = 0;
  while (start < value.size()) {
    size_t end = value.find(separator, start);
    if (end == String::npos) end = value.size();
    if (keep_empty || end > start) {
      // Copied: one growth path for the vector (docs/size.md).
      const String piece = value.substr(start, end - start);
      pieces.push_back(piece);
    }
    start = end + 1;
  }
  return pieces;
}

}  // namespace java_text_internal

// The pieces of value up to each separator: every separator ends a piece (so
// empty pieces count), a final separator adds no empty piece, and an empty
// value has none. Pieces are verbatim.
template <typename String>
std::vector<String> SplitList(const String& value, typename String::value_type separator) {
  return java_text_internal::Split(value, separator, true);
}

// The non-empty pieces of a list of JVM flags. An empty flag would reach java
// as "" in front of the main class, and java takes it for the class.
template <typename String>
std::vector<String> SplitFlags(const String& value, typename String::value_type separator) {
  return java_text_internal::Split(value, separator, false);
}

// A decimal integer as strtol reads one: leading white space of the "C"
// locale, one optional sign, then digits up to the first non-digit; the rest
// is ignored. False when there is no digit or the number is outside the
// signed 32-bit range.
template <typename String>
bool ParseDecimalInt32(const String& text, int32_t* value) {
  using Char = typename String::value_type;
  auto is_digit = [](Char c) { return c >= '0' && c <= '9'; };
  auto is_space = [](Char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  // 2^31: the magnitude of the most negative 32-bit value.
  constexpr int64_t kMaxMagnitude = int64_t{1} << 31;
  // By pointer, for size (docs/size.md).
  const Char* p = text.data();
  const Char* const end = p + text.size();
  while (p != end && is_space(*p)) ++p;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  if (p == end || !is_digit(*p)) return false;
  int64_t magnitude = 0;
  for (; p != end && is_digit(*p); ++p) {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > kMaxMagnitude) return false;
  }
  if (!negative && magnitude == kMaxMagnitude) return false;
  *value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
}

// *value is the rest of argument from begin, without a pair of surrounding
// double quotes.
template <typename String>
void TakeFlagValue(const String& argument, size_t begin, String* value) {
  size_t end = argument.size();
  if (end - begin >= 2 && argument.data()[begin] == '"' && argument.data()[end - 1] == '"') {
    ++begin;
    --end;
  }
  value->assign(argument, begin, end - begin);
}

// True when argument begins with prefix; *value is then the rest, without a
// pair of surrounding double quotes.
// (The prefix's type is taken from the argument's, so that a literal fits.)
template <typename String>
bool MatchFlagPrefix(const String& argument, const std::common_type_t<String>& prefix,
                     String* value) {
  if (argument.size() < prefix.size() || argument.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  TakeFlagValue(argument, prefix.size(), value);
  return true;
}

}  // namespace zorvu::launcher

#endif  // LAUNCHER_RULES_JAVA_TEXT_RULES_H_
