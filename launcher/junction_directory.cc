#include "launcher/junction_directory.h"

#include <vector>

#include "launcher/util/error_reporting.h"
#include "launcher/util/files.h"
#include "src/main/cpp/util/file_windows.h"

namespace zorvu::launcher {
namespace {

void RemoveOrReport(const std::wstring& path) {
  if (!RemoveDirectoryAt(path.c_str())) {
    ReportError(L"Failed to delete junction directory: %hs", LastErrorText().c_str());
  }
}

}  // namespace

void RemoveJunctionDirectory(const std::wstring& junction_dir) {
  if (!IsDirectoryOnDisk(junction_dir.c_str())) return;
  std::vector<std::wstring> entries;
  mintu_util::CollectFilesUnderW(junction_dir, &entries);
  for (const std::wstring& entry : entries) RemoveOrReport(entry);
  RemoveOrReport(junction_dir);
}

}  // namespace zorvu::launcher
