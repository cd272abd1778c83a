// Fuzz input read as UTF-16 code units (two bytes each, little-endian), the
// way the launcher's texts are held on Windows. char16_t, not wchar_t, so
// that a host whose wchar_t is 32 bits sees the same units.
#ifndef FUZZ_UTF16_INPUT_H_
#define FUZZ_UTF16_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/check.h"

namespace zorvu::fuzz {

inline std::u16string Utf16Of(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) {
    text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  return text;
}

// The pieces of text between NUL units: a list of texts without NUL.
inline std::vector<std::u16string> PiecesAtNul(const std::u16string& text) {
  std::vector<std::u16string> pieces(1);
  for (char16_t c : text) {
    if (c == 0) {
      pieces.emplace_back();
    } else {
      pieces.back().push_back(c);
    }
  }
  return pieces;
}

}  // namespace zorvu::fuzz

#endif  // FUZZ_UTF16_INPUT_H_
