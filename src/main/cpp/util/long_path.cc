#include "src/main/cpp/util/long_path.h"

namespace mintu_util {

bool HasLongPathPrefix(const wchar_t* path) {
  // Stops at the first mismatch, so a shorter NUL-terminated string is safe.
  return path != nullptr && path[0] == L'\\' &&
         ((path[1] == L'\\' && (path[2] == L'?' || path[2] == L'.')) ||
          (path[1] == L'?' && path[2] == L'?')) &&
         path[3] == L'\\';
}

bool HasLongPathPrefix(const std::wstring& path) { return HasLongPathPrefix(path.c_str()); }

bool HasFileNamespacePrefix(const std::wstring& path) {
  // compare clamps its count to the string's length, so a path under four units simply compares
  // unequal.
  return path.compare(0, kLongPathPrefixLength, kLongPathPrefix) == 0;
}

const wchar_t* SkipLongPathPrefix(const wchar_t* path) {
  return HasLongPathPrefix(path) ? path + kLongPathPrefixLength : path;
}

std::wstring WidenPath(const std::wstring& path) {
  // One return object, appended in place (docs/size.md).
  std::wstring wide;
  if (!HasLongPathPrefix(path)) wide = kLongPathPrefix;
  wide += path;
  return wide;
}

void PrefixLongPathW(std::wstring* path) {
  if (path->size() >= kLongPathThreshold) *path = WidenPath(*path);
}

}  // namespace mintu_util
