// The strict path check and the long-path prefix of the native file support.
// This layer refuses paths that are not normalised rather than fixing them.
#include <string>

#include "src/main/cpp/text/drive_letter.h"
#include "src/main/cpp/util/file_windows.h"
#include "src/main/cpp/util/long_path.h"
#include "src/main/native/windows/file.h"

namespace zorvu::windows {
namespace {

// Only the first three characters count: "nul", "NUL.txt" and "Nullify" all
// name the null device here.
bool StartsWithNullDevice(const std::wstring& path) {
  return path.size() >= 3 && mintu_util::HasNullDeviceStem(path.c_str());
}

bool HasDriveRootAt(const std::wstring& path, std::wstring::size_type p) {
  const wchar_t* const at = path.c_str() + p;
  return path.size() >= p + 3 && text::IsDriveLetter(at[0]) && at[1] == L':' && at[2] == L'\\';
}

// A "." or ".." segment after a backslash, followed by another or at the
// end. The whole string is searched, prefix included: so a \\.\ path never
// passes. One pass, not four searches.
bool HasDotSegment(const std::wstring& path) {
  const wchar_t* const end = path.data() + path.size();
  for (const wchar_t* p = path.data(); p != end; ++p) {
    if (*p != L'\\') continue;
    const wchar_t* q = p + 1;
    while (q != end && *q == L'.' && q - p <= 2) ++q;
    if (q - p > 1 && (q == end || *q == L'\\')) return true;
  }
  return false;
}

}  // namespace

bool IsNormalizedAbsolutePath(const std::wstring& path) {
  if (path.empty()) return false;
  if (StartsWithNullDevice(path)) return true;
  if (path.find(L'/') != std::wstring::npos) return false;
  const size_t prefix = mintu_util::HasLongPathPrefix(path) ? mintu_util::kLongPathPrefixLength : 0;
  if (!HasDriveRootAt(path, prefix)) return false;
  return !HasDotSegment(path);
}

std::wstring WithLongPathPrefix(const std::wstring& path) {
  if (path.empty() || StartsWithNullDevice(path)) return path;
  return mintu_util::WidenPath(path);
}

}  // namespace zorvu::windows
