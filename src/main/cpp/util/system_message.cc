#include "src/main/cpp/util/system_message.h"

#include "launcher/platform/windows.h"

#include "src/main/cpp/text/decimal.h"
#include "src/main/cpp/text/hex.h"
#include "src/main/cpp/util/scoped_handle.h"

namespace mintu_util {
namespace {

constexpr DWORD kFlags =
    FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM;

// format is FormatMessageA or FormatMessageW, which differ only in width.
template <typename Char, typename Format>
bool SystemMessage(Format format, uint32_t code, uint32_t language, std::basic_string<Char>* text,
                   uint32_t* format_error) {
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system stores a pointer through this argument, hence
  // the address and the cast.
  Char* buffer = nullptr;
  const DWORD length =
      format(kFlags, nullptr, code, language, reinterpret_cast<Char*>(&buffer), 0, nullptr);
  // Read before freeing the buffer can change it.
  *format_error = ::GetLastError();
  const ScopedLocalMemory owner(buffer);
  if (length == 0 || buffer == nullptr) return false;
  text->assign(buffer, length);
  return true;
}

}  // namespace

bool SystemMessageA(uint32_t code, uint32_t language, std::string* text, uint32_t* format_error) {
  return SystemMessage(&::FormatMessageA, code, language, text, format_error);
}

bool SystemMessageW(uint32_t code, uint32_t language, std::wstring* text, uint32_t* format_error) {
  return SystemMessage(&::FormatMessageW, code, language, text, format_error);
}

std::string DescribeErrorCodeA(uint32_t code) {
  std::string message;
  uint32_t format_error = 0;
  // Appended in place, for size (docs/size.md).
  std::string text = "(error: ";
  // format_error is written on success too, so it means something only in the failing branch.
  if (SystemMessageA(code, kUserDefaultLanguage, &message, &format_error)) {
    zorvu::text::AppendDecimal(code, &text);
    text += "): ";
    text += message;
  } else {
    text += "0x";
    zorvu::text::AppendHex(code, &text);
    text += "): <FormatMessageA failed: 0x";
    zorvu::text::AppendHex(format_error, &text);
    text += '>';
  }
  return text;
}

}  // namespace mintu_util
