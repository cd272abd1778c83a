// Expansion of 8.3 short names into the long form of a path.
#include "launcher/platform/windows.h"

#include <memory>
#include <string>

#include "src/main/native/windows/file.h"
#include "src/main/native/windows/system_calls.h"

namespace zorvu::windows {
namespace {

// Each place that fails has its own fixed line in the error texts. The lines
// and the message are fixed texts that callers and users match byte for byte;
// they do not change when this file does.
constexpr int kLineNotNormalized = 185;
constexpr int kLineLongPathName = 193;
constexpr char kNotNormalizedMessage[] = "expected an absolute Windows path";

// The long form can change between the size query and the fill (a component
// renamed meanwhile) and then need more room; grow this many times at most.
constexpr int kFillAttempts = 4;

}  // namespace

std::wstring GetLongPathWith(LongPathNameFunction get_long_path_name, const wchar_t* path,
                             std::unique_ptr<wchar_t[]>* result) {
  const std::wstring argument = path != nullptr ? path : L"";
  if (!IsNormalizedAbsolutePath(argument)) {
    return FormatErrorText(kFileSource, kLineNotNormalized, "GetLongPath", argument,
                           kNotNormalizedMessage);
  }
  const std::wstring prefixed = WithLongPathPrefix(argument);
  DWORD size = get_long_path_name(prefixed.c_str(), nullptr, 0);
  // Every failure below ends in the one text for this call; only the code
  // differs.
  DWORD code = size == 0 ? ::GetLastError() : ERROR_INSUFFICIENT_BUFFER;
  for (int attempt = 0; size != 0 && attempt < kFillAttempts; ++attempt) {
    std::unique_ptr<wchar_t[]> buffer(new wchar_t[size]());
    const DWORD written = get_long_path_name(prefixed.c_str(), buffer.get(), size);
    if (written == 0) {
      code = ::GetLastError();
      break;
    }
    // Below size: the long form and its NUL are in the buffer. Otherwise
    // written is the room the changed long form needs now.
    if (written < size) {
      *result = std::move(buffer);
      return std::wstring();
    }
    size = written;
  }
  return FormatWindowsErrorText(kFileSource, kLineLongPathName, "GetLongPathNameW", argument, code);
}

std::wstring GetLongPath(const wchar_t* path, std::unique_ptr<wchar_t[]>* result) {
  return GetLongPathWith(&::GetLongPathNameW, path, result);
}

}  // namespace zorvu::windows
