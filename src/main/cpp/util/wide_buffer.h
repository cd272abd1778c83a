// The "call with a buffer, grow when told it is too small" dance of the
// Win32 functions that report the size they need (GetCurrentDirectoryW,
// GetLongPathNameW, ...), in one place.
#ifndef SRC_MAIN_CPP_UTIL_WIDE_BUFFER_H_
#define SRC_MAIN_CPP_UTIL_WIDE_BUFFER_H_

#include "launcher/platform/windows.h"

#include <string>

namespace mintu_util {

// A stack buffer of this size is tried first; most results fit.
constexpr DWORD kFirstWideBufferSize = MAX_PATH;
// Heap attempts when the needed size keeps growing between calls (the value
// changed underneath, e.g. another thread set the working directory).
constexpr int kWideBufferAttempts = 4;

// A plain function as the call: the launcher's callers all pass one, and so
// share a single copy of FillWideBuffer.
using WideBufferCall = DWORD (*)(wchar_t* buffer, DWORD size);

// call(buffer, size) returns the length written without the NUL when it
// fits, the size needed with the NUL when it does not, and 0 on failure.
// On success *out holds the result. On failure *error holds the system
// error, or ERROR_INSUFFICIENT_BUFFER when the size never settled.
template <typename Call>
bool FillWideBuffer(Call call, std::wstring* out, DWORD* error) {
  wchar_t first[kFirstWideBufferSize];
  DWORD length = call(first, kFirstWideBufferSize);
  if (length == 0) {
    *error = GetLastError();
    return false;
  }
  if (length < kFirstWideBufferSize) {
    out->assign(first, length);
    return true;
  }
  for (int attempt = 0; attempt < kWideBufferAttempts; ++attempt) {
    DWORD size = length;
    out->resize(size);  // size units plus the string's own NUL
    length = call(out->data(), size);
    if (length == 0) {
      *error = GetLastError();
      out->clear();
      return false;
    }
    if (length < size) {
      out->resize(length);
      return true;
    }
  }
  out->clear();
  *error = ERROR_INSUFFICIENT_BUFFER;
  return false;
}

}  // namespace mintu_util

#endif  // SRC_MAIN_CPP_UTIL_WIDE_BUFFER_H_
