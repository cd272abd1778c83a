#include "src/main/cpp/text/visible.h"

#include <cstddef>

#include "src/main/cpp/text/hex.h"
#include "src/main/cpp/text/utf16.h"
#include "src/main/cpp/text/utf8.h"

namespace zorvu::text {
namespace {

// The generalized UTF-8 form: also for a lone surrogate, which AppendUtf8
// does not take.
void AppendUtf8Bytes(char32_t code_point, std::string* out) {
  if (!IsSurrogate(code_point)) return AppendUtf8(code_point, out);
  out->push_back(static_cast<char>(0xE0 | (code_point >> 12)));
  out->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
  out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
}

template <typename String>
void AppendPercentGroups(std::string_view bytes, String* out) {
  for (unsigned char byte : bytes) {
    out->push_back('%');
    AppendUpperHex(byte, out, 2);
  }
}

// The length of the valid UTF-8 sequence at the start of bytes, 0 when none.
size_t ValidSequenceLength(std::string_view bytes) {
  const unsigned char lead = static_cast<unsigned char>(bytes[0]);
  const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (length > bytes.size()) return 0;
  return IsValidUtf8(bytes.data(), bytes.data() + length) ? length : 0;
}

char32_t DecodeValid(std::string_view sequence) {
  const auto* b = reinterpret_cast<const unsigned char*>(sequence.data());
  switch (sequence.size()) {
    case 1:
      return b[0];
    case 2:
      return ((b[0] & 0x1Fu) << 6) | (b[1] & 0x3Fu);
    case 3:
      return ((b[0] & 0x0Fu) << 12) | ((b[1] & 0x3Fu) << 6) | (b[2] & 0x3Fu);
    default:
      return ((b[0] & 0x07u) << 18) | ((b[1] & 0x3Fu) << 12) | ((b[2] & 0x3Fu) << 6) |
             (b[3] & 0x3Fu);
  }
}

}  // namespace

bool IsShownEscaped(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == '%' || c == 0x2028 || c == 0x2029 ||
         c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void AppendVisibleUtf8(std::string_view bytes, std::string* out) {
  size_t i = 0;
  while (i < bytes.size()) {
    const std::string_view rest = bytes.substr(i);
    const size_t length = ValidSequenceLength(rest);
    if (length == 0) {
      AppendPercentGroups(rest.substr(0, 1), out);
      ++i;
      continue;
    }
    const std::string_view sequence = rest.substr(0, length);
    if (IsShownEscaped(DecodeValid(sequence))) {
      AppendPercentGroups(sequence, out);
    } else {
      out->append(sequence);
    }
    i += length;
  }
}

std::string VisibleUtf8(std::string_view bytes) {
  std::string out;
  AppendVisibleUtf8(bytes, &out);
  return out;
}

void AppendVisibleUtf16(std::wstring_view units, std::wstring* out) {
  size_t i = 0;
  while (i < units.size()) {
    const size_t start = i;
    char32_t c = NextCodePoint(units, &i);
    // NextCodePoint gives U+FFFD for a lone surrogate; the unit itself is
    // what must stay distinguishable.
    const char32_t first = static_cast<char32_t>(units.data()[start]);
    if (i == start + 1 && IsSurrogate(first)) c = first;
    if (IsSurrogate(c) || IsShownEscaped(c)) {
      std::string bytes;
      AppendUtf8Bytes(c, &bytes);
      AppendPercentGroups(bytes, out);
    } else {
      out->append(units.substr(start, i - start));
    }
  }
}

std::wstring VisibleUtf16(std::wstring_view units) {
  std::wstring out;
  AppendVisibleUtf16(units, &out);
  return out;
}

}  // namespace zorvu::text
