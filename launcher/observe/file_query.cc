#include "launcher/observe/file_query.h"

#include "launcher/platform/windows.h"

#include "launcher/util/paths.h"

namespace zorvu::launcher {
namespace {

// GetFileAttributesW does not follow reparse points.
PathKind KindOnDisk(const std::wstring& path, Status* failure) {
  const std::wstring absolute = AbsoluteWindowsPath(path, failure);
  if (*failure) return PathKind::kNothing;
  const DWORD attributes = GetFileAttributesW(absolute.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::kNothing;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::kDirectory : PathKind::kFile;
}

}  // namespace

const FileQuery& DiskFileQuery() {
  static constexpr FileQuery kDisk = {KindOnDisk};
  return kDisk;
}

}  // namespace zorvu::launcher
