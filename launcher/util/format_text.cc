#include "launcher/util/format_text.h"

#include <cstddef>
#include <cwchar>

#include "src/main/cpp/text/decimal.h"
#include "src/main/cpp/text/hex.h"

namespace zorvu::launcher {
namespace {

void AppendWide(const wchar_t* text, std::wstring* out) { out->append(text ? text : L"(null)"); }

void AppendBytes(const char* bytes, std::wstring* out) {
  if (bytes == nullptr) bytes = "(null)";
  for (; *bytes != '\0'; ++bytes) out->push_back(static_cast<unsigned char>(*bytes));
}

// The integer forms: how many characters the directive after '%' takes, or 0
// when it is none of them.
size_t AppendInteger(const wchar_t* directive, va_list& args, std::wstring* out) {
  if (std::wcsncmp(directive, L"d", 1) == 0) {
    text::AppendSignedDecimal(va_arg(args, int), out);
    return 1;
  }
  if (std::wcsncmp(directive, L"lu", 2) == 0) {
    text::AppendDecimal(va_arg(args, unsigned long), out);
    return 2;
  }
  if (std::wcsncmp(directive, L"lx", 2) == 0) {
    text::AppendHex(va_arg(args, unsigned long), out);
    return 2;
  }
  if (std::wcsncmp(directive, L"llu", 3) == 0) {
    text::AppendDecimal(va_arg(args, unsigned long long), out);
    return 3;
  }
  if (std::wcsncmp(directive, L"zu", 2) == 0) {
    text::AppendDecimal(va_arg(args, size_t), out);
    return 2;
  }
  return 0;
}

}  // namespace

std::wstring FormatText(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring text = FormatTextV(format, args);
  va_end(args);
  return text;
}

std::wstring FormatTextV(const wchar_t* format, va_list args) {
  std::wstring text;
  for (const wchar_t* p = format; *p != L'\0'; ++p) {
    if (p[0] != L'%') {
      text.push_back(p[0]);
    } else if (p[1] == L'%') {
      text.push_back(L'%');
      ++p;
    } else if (p[1] == L'l' && p[2] == L's') {
      AppendWide(va_arg(args, const wchar_t*), &text);
      p += 2;
    } else if (p[1] == L'h' && p[2] == L's') {
      AppendBytes(va_arg(args, const char*), &text);
      p += 2;
    } else if (const size_t taken = AppendInteger(p + 1, args, &text)) {
      p += taken;
    } else {
      text.push_back(L'%');
    }
  }
  return text;
}

}  // namespace zorvu::launcher
