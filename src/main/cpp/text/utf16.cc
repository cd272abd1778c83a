#include "src/main/cpp/text/utf16.h"

namespace zorvu::text {
namespace {

// Read through data(), for size (docs/size.md).
bool StartsPair(std::wstring_view text, size_t at) {
  const wchar_t* units = text.data();
  return IsHighSurrogate(units[at]) && at + 1 < text.size() && IsLowSurrogate(units[at + 1]);
}

}  // namespace

char32_t NextCodePoint(std::wstring_view text, size_t* at) {
  const wchar_t* units = text.data();
  if (StartsPair(text, *at)) {
    const char32_t high = units[*at];
    const char32_t low = units[*at + 1];
    *at += 2;
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
  }
  const char32_t unit = units[(*at)++];
  return IsSurrogate(unit) ? kReplacementCharacter : unit;
}

bool HasUnpairedSurrogate(std::wstring_view text) {
  for (size_t at = 0; at < text.size(); ++at) {
    if (StartsPair(text, at)) {
      ++at;
    } else if (IsSurrogate(text.data()[at])) {
      return true;
    }
  }
  return false;
}

}  // namespace zorvu::text
