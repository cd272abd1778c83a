/*
 * Decoding and checking both pair surrogates through StartsPair, so NextCodePoint substitutes
 * U+FFFD just where HasUnpairedSurrogate would find a fault.
 */
#include "src/main/cpp/text/utf16.h"

namespace zorvu::text {
namespace {

// Needs at below text.size(); a high surrogate in last place is no pair.
bool StartsPair(std::wstring_view text, size_t at) {
  return IsHighSurrogate(text[at]) && at + 1 < text.size() && IsLowSurrogate(text[at + 1]);
}

}  // namespace

char32_t NextCodePoint(std::wstring_view text, size_t* at) {
  if (StartsPair(text, *at)) {
    const char32_t high = text[*at];
    const char32_t low = text[*at + 1];
    *at += 2;
    // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
  }
  const char32_t unit = text[(*at)++];
  return IsSurrogate(unit) ? kReplacementCharacter : unit;
}

bool HasUnpairedSurrogate(std::wstring_view text) {
  for (size_t at = 0; at < text.size(); ++at) {
    if (StartsPair(text, at)) {
      ++at;
    } else if (IsSurrogate(text[at])) {
      return true;
    }
  }
  return false;
}

}  // namespace zorvu::text
