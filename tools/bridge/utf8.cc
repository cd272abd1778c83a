/*
 * Converts between UTF-16 and UTF-8 through the Windows API. Each direction measures the result
 * with one call, sizes the output, and fills it with a second; the error flags make invalid input
 * fail instead of being replaced.
 */
#include "tools/bridge/utf8.h"

#include <windows.h>

namespace zorvu::bridge {

bool ToUtf8(const std::wstring& text, std::string* out) {
  out->clear();
  // The API reports a zero length as an error, so empty text has to succeed before the call.
  if (text.empty()) return true;
  const int length = static_cast<int>(text.size());
  int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, nullptr, 0,
                                 nullptr, nullptr);
  if (size <= 0) return false;
  out->resize(static_cast<size_t>(size));
  return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, &(*out)[0], size,
                             nullptr, nullptr) == size;
}

bool FromUtf8(const std::string& text, std::wstring* out) {
  out->clear();
  if (text.empty()) return true;
  const int length = static_cast<int>(text.size());
  int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  if (size <= 0) return false;
  out->resize(static_cast<size_t>(size));
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, &(*out)[0],
                             size) == size;
}

}  // namespace zorvu::bridge
