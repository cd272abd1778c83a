#include "launcher/pending_removals.h"

#include <algorithm>
#include <vector>

#include "launcher/junction_directory.h"
#include "launcher/util/files.h"

namespace zorvu::launcher {
namespace {

// A static's destructor runs in exit(), which every fatal report ends in,
// and not when the process is killed.
struct PendingRemovals {
  ~PendingRemovals() {
    for (const std::wstring& file : files_) RemoveFileAt(file.c_str());
    for (const std::wstring& dir : junction_dirs_) RemoveJunctionDirectory(dir);
  }

  // A plain loop, for size (docs/size.md): these lists are short.
  static void Add(const std::wstring& path, std::vector<std::wstring>* list) {
    for (const std::wstring& listed : *list) {
      if (listed == path) return;
    }
    list->push_back(path);
  }
  static void Drop(const std::wstring& path, std::vector<std::wstring>* list) {
    list->erase(std::remove(list->begin(), list->end(), path), list->end());
  }

  std::vector<std::wstring> files_;
  std::vector<std::wstring> junction_dirs_;
};

// At namespace scope, not a function's static (docs/size.md).
PendingRemovals pending;

PendingRemovals& Pending() { return pending; }

}  // namespace

void PendFileRemoval(const std::wstring& path) { PendingRemovals::Add(path, &Pending().files_); }

void PendJunctionDirectoryRemoval(const std::wstring& dir) {
  PendingRemovals::Add(dir, &Pending().junction_dirs_);
}

bool RemovePendingFile(const std::wstring& path) {
  const bool removed = RemoveFileAt(path.c_str());
  PendingRemovals::Drop(path, &Pending().files_);
  return removed;
}

void RemovePendingJunctionDirectory(const std::wstring& dir) {
  RemoveJunctionDirectory(dir);
  PendingRemovals::Drop(dir, &Pending().junction_dirs_);
}

}  // namespace zorvu::launcher
