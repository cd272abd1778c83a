#include "tools/stamp/utf8.h"

#include <cstddef>
#include <cstdint>

namespace zorvu::stamp {

namespace {

// Length of the sequence that a non-ASCII lead byte starts, 0 when c cannot
// lead one.
size_t SequenceLength(unsigned char c) {
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

// Shortest form, no surrogate, at most U+10FFFF.
bool IsAllowedCodePoint(uint32_t code_point, size_t length) {
  if (length == 3) return code_point >= 0x800 && (code_point < 0xD800 || code_point > 0xDFFF);
  if (length == 4) return code_point >= 0x10000 && code_point <= 0x10FFFF;
  return true;  // two bytes: lead bytes C0 and C1 are already refused
}

}  // namespace

bool IsValidUtf8(const std::string& text) {
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    const size_t length = SequenceLength(lead);
    if (length == 0 || n - i < length) return false;
    uint32_t code_point = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code_point = (code_point << 6) | (next & 0x3F);
    }
    if (!IsAllowedCodePoint(code_point, length)) return false;
    i += length;
  }
  return true;
}

}  // namespace zorvu::stamp
