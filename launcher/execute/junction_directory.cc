#include "launcher/execute/junction_directory.h"

#include "launcher/platform/windows.h"

#include <vector>

#include "launcher/format_text.h"
#include "launcher/util/error_reporting.h"
#include "launcher/util/files.h"
#include "src/main/cpp/util/file_windows.h"
#include "src/main/native/windows/junction.h"

namespace zorvu::launcher {
namespace {

void RemoveOrReport(const std::wstring& path) {
  if (!RemoveDirectoryAt(path.c_str())) {
    // The launch goes on: a warning, written now, before anything the child says.
    ReportErrorText(FormatText("Failed to delete junction directory: %hs",
                               LastErrorText().c_str()));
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

bool MakeJunctionDirectory(const JunctionDirectory& dir, Failure* failure) {
  // A directory that cannot be made shows when a junction inside it fails.
  // Its parent is the launcher's own directory, so one call makes it; the
  // walk, which first asks after it and its parent, is left for when that
  // call fails, and then answers as it would have without it.
  if (!CreateDirectoryW(mintu_util::AbsoluteOfWindowsPath(dir.path).c_str(), nullptr)) {
    mintu_util::MakeDirectoriesW(dir.path, 0755);
  }
  for (size_t i = 0; i < dir.junctions.size(); ++i) {
    std::wstring error;
    if (windows::CreateJunction(dir.junctions[i], dir.targets[i], &error) !=
        windows::JunctionResult::Ok) {
      *failure = Fail(dir.unmade_format, error.c_str());
      return false;
    }
  }
  return true;
}

void RemoveJunctionDirectory(const std::wstring& junction_dir) {
  if (!IsDirectoryOnDisk(junction_dir.c_str())) return;
  std::vector<std::wstring> entries;
  EntriesInside inside(&entries);
  mintu_util::ForEachDirectoryEntryW(junction_dir, &inside);
  for (const std::wstring& entry : entries) RemoveOrReport(entry);
  RemoveOrReport(junction_dir);
}

}  // namespace zorvu::launcher
