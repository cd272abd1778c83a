// The Java launcher's text rules: splitting a list, reading a decimal number
// and matching a flag prefix. Templates over the string type, so that a host
// whose wchar_t is 32 bits checks the same code with char16_t; no locale and
// no C library classification is involved.
#ifndef LAUNCHER_RULES_JAVA_TEXT_RULES_H_
#define LAUNCHER_RULES_JAVA_TEXT_RULES_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace zorvu::launcher {

// The pieces of value up to each separator: every separator ends a piece (so
// empty pieces count), a final separator adds no empty piece, and an empty
// value has none. Pieces are verbatim.
template <typename String>
std::vector<String> SplitList(const String& value, typename String::value_type separator) {
  std::vector<String> pieces;
  size_t start = 0;
  while (start < value.size()) {
    size_t end = value.find(separator, start);
    if (end == String::npos) end = value.size();
    pieces.push_back(value.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// The non-empty pieces of a list of JVM flags. An empty flag would reach java
// as "" in front of the main class, and java takes it for the class.
template <typename String>
std::vector<String> SplitFlags(const String& value, typename String::value_type separator) {
  std::vector<String> flags = SplitList(value, separator);
  flags.erase(std::remove(flags.begin(), flags.end(), String()), flags.end());
  return flags;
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
  size_t i = 0;
  while (i < text.size() && is_space(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size() || !is_digit(text[i])) return false;
  int64_t magnitude = 0;
  for (; i < text.size() && is_digit(text[i]); ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > kMaxMagnitude) return false;
  }
  if (!negative && magnitude == kMaxMagnitude) return false;
  *value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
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
  String rest = argument.substr(prefix.size());
  if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
    rest = rest.substr(1, rest.size() - 2);
  }
  *value = rest;
  return true;
}

}  // namespace zorvu::launcher

#endif  // LAUNCHER_RULES_JAVA_TEXT_RULES_H_
