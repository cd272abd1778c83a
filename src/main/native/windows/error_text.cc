// Error texts of the native file support, and the system's text for a code.
#include <string>

#include "src/main/cpp/text/decimal.h"
#include "src/main/cpp/util/system_message.h"
#include "src/main/native/windows/file.h"

namespace zorvu::windows {
namespace {

// Narrow literals for ASCII text (docs/size.md).
void AppendAscii(const char* text, std::wstring* out) {
  // Widening char by char is right only for values up to 127: where char is signed, byte 0xE9
  // would become 0xFFE9.
  for (; *text != '\0'; ++text) out->push_back(static_cast<wchar_t>(*text));
}
void AppendAscii(const wchar_t* text, std::wstring* out) { out->append(text); }

}  // namespace

// The extern declaration in file.h gives this const array external linkage; without that include
// it would be local to this file.
const wchar_t kFileSource[] = L"src/main/native/windows/file";

std::wstring WindowsErrorMessage(uint32_t code) {
  // One string for every return, so that it is built in the caller's place.
  std::wstring text;
  // Code 0 gives an empty text, so a line formatted with it ends in "): ".
  if (code == 0) return text;
  uint32_t failure = 0;
  // If the lookup fails, both codes go into the text: code 5 with failure 8 gives "Error code 5;
  // cannot format message due to error code 8".
  if (mintu_util::SystemMessageW(code, mintu_util::kUserDefaultLanguage, &text, &failure)) {
    return text;
  }
  // A failed SystemMessageW leaves text empty.
  AppendAscii("Error code ", &text);
  zorvu::text::AppendDecimal(code, &text);
  AppendAscii("; cannot format message due to error code ", &text);
  zorvu::text::AppendDecimal(failure, &text);
  return text;
}

template <typename Char>
std::wstring FormatErrorText(const wchar_t* source, int line, const Char* operation,
                             const std::wstring& argument, const std::wstring& message) {
  std::wstring text = L"ERROR: ";
  text += source;
  text += L'(';
  zorvu::text::AppendSignedDecimal(line, &text);
  text += L"): ";
  AppendAscii(operation, &text);
  text += L'(';
  text += argument;
  text += L"): ";
  text += message;
  return text;
}

std::wstring FormatErrorText(const wchar_t* source, int line, const char* operation,
                             const std::wstring& argument, const char* message) {
  std::wstring wide;
  AppendAscii(message, &wide);
  // A std::wstring message fits only the template, so this call does not recurse.
  return FormatErrorText(source, line, operation, argument, wide);
}

template <typename Char>
std::wstring FormatWindowsErrorText(const wchar_t* source, int line, const Char* operation,
                                    const std::wstring& argument, uint32_t code) {
  return FormatErrorText(source, line, operation, argument, WindowsErrorMessage(code));
}

// The template bodies are in this file alone, so callers elsewhere link against these
// instantiations. Another Char would need entries here and its own AppendAscii overload.
template std::wstring FormatErrorText(const wchar_t* source, int line, const char* operation,
                                      const std::wstring& argument, const std::wstring& message);
template std::wstring FormatErrorText(const wchar_t* source, int line, const wchar_t* operation,
                                      const std::wstring& argument, const std::wstring& message);
template std::wstring FormatWindowsErrorText(const wchar_t* source, int line, const char* operation,
                                             const std::wstring& argument, uint32_t code);
template std::wstring FormatWindowsErrorText(const wchar_t* source, int line,
                                             const wchar_t* operation, const std::wstring& argument,
                                             uint32_t code);

}  // namespace zorvu::windows
