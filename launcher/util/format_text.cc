#include "launcher/util/format_text.h"

namespace zorvu::launcher {
namespace {

void AppendWide(const wchar_t* text, std::wstring* out) { out->append(text ? text : L"(null)"); }

void AppendBytes(const char* bytes, std::wstring* out) {
  if (bytes == nullptr) bytes = "(null)";
  for (; *bytes != '\0'; ++bytes) out->push_back(static_cast<unsigned char>(*bytes));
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
    } else {
      text.push_back(L'%');
    }
  }
  return text;
}

}  // namespace zorvu::launcher
