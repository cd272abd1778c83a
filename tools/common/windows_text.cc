/*
 * Converts text between UTF-16 and UTF-8 for the tools, in a measuring call followed by a filling
 * call. The output is cleared first, so it is empty when the input is too long or invalid.
 */
#include "tools/common/windows_text.h"

#include <windows.h>

#include <climits>

namespace zorvu::tools {

bool Utf8FromWide(const std::wstring& wide, std::string* utf8) {
  utf8->clear();
  if (wide.empty()) return true;
  // The API takes its length as an int; a larger size would not survive the cast below.
  if (wide.size() > INT_MAX) return false;
  const int length = static_cast<int>(wide.size());
  int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), length, nullptr, 0,
                                 nullptr, nullptr);
  if (size <= 0) return false;
  utf8->resize(static_cast<size_t>(size));
  // Succeeds only if the second call writes exactly the measured size.
  return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), length, &(*utf8)[0], size,
                             nullptr, nullptr) == size;
}

bool WideFromUtf8(const std::string& utf8, std::wstring* wide) {
  wide->clear();
  if (utf8.empty()) return true;
  if (utf8.size() > INT_MAX) return false;
  const int length = static_cast<int>(utf8.size());
  int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
  if (size <= 0) return false;
  wide->resize(static_cast<size_t>(size));
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, &(*wide)[0],
                             size) == size;
}

}  // namespace zorvu::tools
