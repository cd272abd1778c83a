#include "src/main/cpp/text/utf8.h"

#include <cstddef>

namespace zorvu::text {

// The lead byte fixes the length and the range of the second byte; narrowing
// that range is what refuses overlong forms, surrogates and what lies beyond
// U+10FFFF, so no code point is ever assembled.
bool IsValidUtf8(const char* begin, const char* end) {
  const auto* p = reinterpret_cast<const unsigned char*>(begin);
  const auto* const stop = reinterpret_cast<const unsigned char*>(end);
  while (p < stop) {
    if (*p < 0x80) {
      ++p;
      continue;
    }
    size_t continuations;
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    if (*p >= 0xC2 && *p <= 0xDF) {
      continuations = 1;
    } else if (*p >= 0xE0 && *p <= 0xEF) {
      continuations = 2;
      if (*p == 0xE0) low = 0xA0;
      if (*p == 0xED) high = 0x9F;
    } else if (*p >= 0xF0 && *p <= 0xF4) {
      continuations = 3;
      if (*p == 0xF0) low = 0x90;
      if (*p == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (static_cast<size_t>(stop - p) <= continuations || p[1] < low || p[1] > high) return false;
    for (size_t i = 2; i <= continuations; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
    }
    p += continuations + 1;
  }
  return true;
}

void AppendUtf8(char32_t code_point, std::string* out) {
  auto byte = [out](char32_t value) { out->push_back(static_cast<char>(value)); };
  if (code_point < 0x80) {
    byte(code_point);
  } else if (code_point < 0x800) {
    byte(0xC0 | (code_point >> 6));
    byte(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    byte(0xE0 | (code_point >> 12));
    byte(0x80 | ((code_point >> 6) & 0x3F));
    byte(0x80 | (code_point & 0x3F));
  } else {
    byte(0xF0 | (code_point >> 18));
    byte(0x80 | ((code_point >> 12) & 0x3F));
    byte(0x80 | ((code_point >> 6) & 0x3F));
    byte(0x80 | (code_point & 0x3F));
  }
}

}  // namespace zorvu::text
