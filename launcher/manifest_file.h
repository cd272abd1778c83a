// The manifest file's bytes, seen through a read-only mapping: nothing is
// copied, and the pages are the system's file cache rather than the
// launcher's own memory. Windows refuses to shorten a file while a view of
// it exists, so the bytes stay readable for the launcher's whole run.
#ifndef LAUNCHER_MANIFEST_FILE_H_
#define LAUNCHER_MANIFEST_FILE_H_

#include <windows.h>

#include <string>
#include <string_view>

#include "src/main/cpp/util/scoped_handle.h"

namespace zorvu::launcher {

struct MappedViewTraits {
  using Value = const void*;
  static Value Invalid() { return nullptr; }
  static bool IsValid(Value v) { return v != nullptr; }
  static void Close(Value v) { ::UnmapViewOfFile(v); }
};

class ManifestFile {
 public:
  enum class Status { kOk, kCannotOpen, kCannotRead };

  // path: absolute, in Windows form. Shares reading and writing with others.
  Status Open(const std::wstring& path);
  // Empty for an empty file.
  std::string_view bytes() const {
    return std::string_view(static_cast<const char*>(view.Get()), size);
  }

 private:
  mintu_util::ScopedObject<MappedViewTraits> view;
  size_t size = 0;
};

}  // namespace zorvu::launcher

#endif  // LAUNCHER_MANIFEST_FILE_H_
