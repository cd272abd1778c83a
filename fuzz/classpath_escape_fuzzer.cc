// The Class-Path spelling of a classpath entry: plain ASCII, and decoding it
// gives back the entry's UTF-8 (written here from the Unicode rules, with
// U+FFFD for an unpaired surrogate) with '\' as '/'.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/utf16_input.h"
#include "launcher/rules/classpath_escape.h"

namespace {

using zorvu::fuzz::Check;

void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string Utf8WithSlashes(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(c == u'\\' ? u'/' : c, &out);
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // lower case is not what the launcher writes
}

bool IsUnreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Percent groups become their bytes; a literal may only be an unreserved
// character or '/'.
std::string Decode(const std::string& escaped) {
  std::string out;
  for (size_t i = 0; i < escaped.size(); ++i) {
    char c = escaped[i];
    Check(static_cast<unsigned char>(c) < 0x80);
    if (c == '%') {
      Check(i + 2 < escaped.size());
      int high = HexValue(escaped[i + 1]), low = HexValue(escaped[i + 2]);
      Check(high >= 0 && low >= 0);
      char byte = static_cast<char>(high * 16 + low);
      // What could stand as it is is never encoded.
      Check(!IsUnreserved(byte) && byte != '\\');
      out.push_back(byte);
      i += 2;
    } else {
      Check(IsUnreserved(c) || c == '/');
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The launcher's wide text; the host's 32-bit wchar_t holds the same units.
  const std::u16string units = zorvu::fuzz::Utf16Of(data, size);
  const std::wstring entry(units.begin(), units.end());
  const std::string escaped = zorvu::launcher::EscapeClasspathEntry(entry);
  std::string decoded = Decode(escaped);
  // An encoded '/' of the entry and a '\' written as '/' decode alike; the
  // entry's own '/' is always encoded, so compare with both as '/'.
  Check(decoded == Utf8WithSlashes(units));
  return 0;
}
