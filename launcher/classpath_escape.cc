#include "launcher/classpath_escape.h"

#include "src/main/cpp/text/hex.h"
#include "src/main/cpp/text/utf16.h"

namespace zorvu::launcher {
namespace {

bool IsUnreserved(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
         c == L'-' || c == L'.' || c == L'_' || c == L'~';
}

void AppendPercentByte(unsigned byte, std::string* out) {
  out->push_back('%');
  text::AppendUpperHex(byte, out, 2);
}

void AppendPercentUtf8(char32_t code_point, std::string* out) {
  if (code_point < 0x80) {
    AppendPercentByte(code_point, out);
  } else if (code_point < 0x800) {
    AppendPercentByte(0xC0 | (code_point >> 6), out);
    AppendPercentByte(0x80 | (code_point & 0x3F), out);
  } else if (code_point < 0x10000) {
    AppendPercentByte(0xE0 | (code_point >> 12), out);
    AppendPercentByte(0x80 | ((code_point >> 6) & 0x3F), out);
    AppendPercentByte(0x80 | (code_point & 0x3F), out);
  } else {
    AppendPercentByte(0xF0 | (code_point >> 18), out);
    AppendPercentByte(0x80 | ((code_point >> 12) & 0x3F), out);
    AppendPercentByte(0x80 | ((code_point >> 6) & 0x3F), out);
    AppendPercentByte(0x80 | (code_point & 0x3F), out);
  }
}

}  // namespace

std::string EscapeClasspathEntry(const std::wstring& entry) {
  std::string escaped;
  size_t i = 0;
  while (i < entry.size()) {
    wchar_t c = entry[i];
    if (IsUnreserved(c)) {
      escaped.push_back(static_cast<char>(c));
      ++i;
    } else if (c == L'\\') {
      escaped.push_back('/');
      ++i;
    } else {
      // NextCodePoint moves i itself, so there is no increment here. U+00E9 becomes %C3%A9.
      AppendPercentUtf8(text::NextCodePoint(entry, &i), &escaped);
    }
  }
  return escaped;
}

}  // namespace zorvu::launcher
