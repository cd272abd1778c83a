#include "launcher/format_text.h"

#include <cstddef>
#include <cstdint>

#include "src/main/cpp/text/decimal.h"
#include "src/main/cpp/text/hex.h"

namespace zorvu::launcher {
namespace {

void AppendWide(const wchar_t* text, std::wstring* out) { out->append(text ? text : L"(null)"); }

void AppendBytes(const char* bytes, std::wstring* out) {
  if (bytes == nullptr) bytes = "(null)";
  for (; *bytes != '\0'; ++bytes) out->push_back(static_cast<unsigned char>(*bytes));
}

// A format's unit as a character: a byte keeps its value, as with %hs.
wchar_t Unit(char c) { return static_cast<unsigned char>(c); }
wchar_t Unit(wchar_t c) { return c; }

// The integer forms: how many characters the directive after '%' takes, or 0
// when it is none of them. Each test stops at the first unit that differs,
// so nothing past the format's end is read.
// The arguments in a struct, so that they pass by reference where va_list is
// an array (the x86-64 System V hosts).
struct Arguments {
  va_list list;
};

template <typename Char>
size_t AppendInteger(const Char* directive, Arguments& args, std::wstring* out) {
  const Char* d = directive;
  if (d[0] == 'd') {
    text::AppendSignedDecimal(va_arg(args.list, int), out);
    return 1;
  }
  // The decimal forms share one append; only the argument's type differs.
  uint64_t value = 0;
  size_t taken = 2;
  if (d[0] == 'l' && (d[1] == 'u' || d[1] == 'x')) {
    value = va_arg(args.list, unsigned long);
    if (d[1] == 'x') {
      text::AppendHex(value, out);
      return 2;
    }
  } else if (d[0] == 'l' && d[1] == 'l' && d[2] == 'u') {
    value = va_arg(args.list, unsigned long long);
    taken = 3;
  } else if (d[0] == 'z' && d[1] == 'u') {
    value = va_arg(args.list, size_t);
  } else {
    return 0;
  }
  text::AppendDecimal(value, out);
  return taken;
}

template <typename Char>
void Format(const Char* format, va_list list, std::wstring* out) {
  std::wstring& text = *out;
  Arguments args;
  va_copy(args.list, list);
  for (const Char* p = format; *p != '\0'; ++p) {
    if (p[0] != '%') {
      text.push_back(Unit(p[0]));
    } else if (p[1] == '%') {
      text.push_back(L'%');
      ++p;
    } else if (p[1] == 'l' && p[2] == 's') {
      AppendWide(va_arg(args.list, const wchar_t*), &text);
      p += 2;
    } else if (p[1] == 'h' && p[2] == 's') {
      AppendBytes(va_arg(args.list, const char*), &text);
      p += 2;
    } else if (const size_t taken = AppendInteger(p + 1, args, &text)) {
      p += taken;
    } else {
      text.push_back(L'%');
    }
  }
  va_end(args.list);
}

}  // namespace

template <typename Char>
std::wstring FormatText(const Char* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring text;
  Format(format, args, &text);
  va_end(args);
  return text;
}

template <typename Char>
std::wstring FormatTextV(const Char* format, va_list args) {
  std::wstring text;
  Format(format, args, &text);
  return text;
}

template <typename Char>
void AppendFormattedV(const Char* format, va_list args, std::wstring* out) {
  Format(format, args, out);
}

template std::wstring FormatText(const char* format, ...);
template std::wstring FormatText(const wchar_t* format, ...);
template std::wstring FormatTextV(const char* format, va_list args);
template std::wstring FormatTextV(const wchar_t* format, va_list args);
template void AppendFormattedV(const char* format, va_list args, std::wstring* out);
template void AppendFormattedV(const wchar_t* format, va_list args, std::wstring* out);

}  // namespace zorvu::launcher
