#include "launcher/rules/classpath_escape.h"

#include "src/main/cpp/text/hex.h"
#include "src/main/cpp/text/utf16.h"
#include "src/main/cpp/text/utf8.h"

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
  std::string bytes;
  text::AppendUtf8(code_point, &bytes);
  for (char byte : bytes) AppendPercentByte(static_cast<unsigned char>(byte), out);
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
      AppendPercentUtf8(text::NextCodePoint(entry, &i), &escaped);
    }
  }
  return escaped;
}

}  // namespace zorvu::launcher
