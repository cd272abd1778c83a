// A text quoted in a message, bounded: an 8 MB value or a 5 MB manifest line
// must not be echoed whole to standard error. Texts of at most 1,000 units
// stay as they are; a longer one shows its first 1,000 (fewer when the cut
// would split a surrogate pair or a UTF-8 sequence), then
// "... (<total> characters)" for UTF-16 text or "... (<total> bytes)" for
// 8-bit text.
//
// A template over the string type, so that a host whose wchar_t is 32 bits
// checks the same code with char16_t.
#ifndef LAUNCHER_UTIL_BOUNDED_TEXT_H_
#define LAUNCHER_UTIL_BOUNDED_TEXT_H_

#include <cstddef>
#include <string>

#include "src/main/cpp/text/decimal.h"
#include "src/main/cpp/text/utf16.h"

namespace zorvu::launcher {

constexpr size_t kMaxQuotedUnits = 1000;

// Where to cut text of more than limit units: limit, or less so that a
// surrogate pair or a UTF-8 sequence stays whole.
template <typename String>
size_t BoundedCut(const String& text, size_t limit) {
  const auto* const units = text.data();  // for size (docs/size.md)
  size_t cut = limit;
  if (sizeof(typename String::value_type) == 1) {
    // Back to the lead byte of a sequence that the cut would split.
    size_t back = cut;
    while (back > 0 && cut - back < 3 && (static_cast<unsigned char>(units[back]) & 0xC0) == 0x80) {
      --back;
    }
    const unsigned lead = static_cast<unsigned char>(units[back]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (back < cut && back + length > cut) cut = back;
  } else {
    if (text::IsHighSurrogate(units[cut - 1]) && text::IsLowSurrogate(units[cut])) --cut;
  }
  return cut;
}

// The bounded form of a text of total units whose first units are prefix:
// the whole of it, or at least kMaxQuotedUnits + 1 of them. For a text too
// large to hold at once.
template <typename String>
String BoundedTextOf(const String& prefix, size_t total) {
  using Char = typename String::value_type;
  String bounded;
  if (total <= kMaxQuotedUnits) {
    bounded = prefix;
    return bounded;
  }
  bounded.assign(prefix, 0, BoundedCut(prefix, kMaxQuotedUnits));
  // The launcher's own digits: no std::to_string and no 8-bit string just
  // for the tail.
  auto append = [&bounded](const char* ascii) {
    for (; *ascii != '\0'; ++ascii) bounded.push_back(static_cast<Char>(*ascii));
  };
  append("... (");
  text::AppendDecimal(total, &bounded);
  append(sizeof(Char) == 1 ? " bytes)" : " characters)");
  return bounded;
}

template <typename String>
String BoundedText(const String& text) {
  return BoundedTextOf(text, text.size());
}

}  // namespace zorvu::launcher

#endif  // LAUNCHER_UTIL_BOUNDED_TEXT_H_
