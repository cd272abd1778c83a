#include "launcher/junction_directory.h"

#include <vector>

#include "launcher/util/error_reporting.h"
#include "launcher/util/files.h"
#include "src/main/cpp/util/file_windows.h"

namespace zorvu::launcher {
namespace {

void RemoveOrReport(const std::wstring& path) {
  if (!RemoveDirectoryAt(path.c_str())) {
    ReportError("Failed to delete junction directory: %hs", LastErrorText().c_str());
  }
}

// The entries right inside, none entered: the junctions, and the empty
// directory that a junction which could not be made leaves behind.
class EntriesInside : public mintu_util::DirectoryEntryConsumerW {
 public:
  explicit EntriesInside(std::vector<std::wstring>* entries) : entries_(entries) {}
  void AcceptEntry(const std::wstring& path, bool) override { entries_->push_back(path); }

 private:
  std::vector<std::wstring>* entries_;
};

}  // namespace

void RemoveJunctionDirectory(const std::wstring& junction_dir) {
  if (!IsDirectoryOnDisk(junction_dir.c_str())) return;
  std::vector<std::wstring> entries;
  EntriesInside inside(&entries);
  mintu_util::ForEachDirectoryEntryW(junction_dir, &inside);
  for (const std::wstring& entry : entries) RemoveOrReport(entry);
  RemoveOrReport(junction_dir);
}

}  // namespace zorvu::launcher
