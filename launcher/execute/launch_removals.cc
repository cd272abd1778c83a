#include "launcher/execute/launch_removals.h"

#include "launcher/explain.h"
#include "launcher/execute/junction_directory.h"
#include "launcher/util/files.h"

namespace zorvu::launcher {
namespace {

void AddOnce(const std::wstring& path, std::vector<std::wstring>* list) {
  for (const std::wstring& listed : *list) {
    if (listed == path) return;
  }
  list->push_back(path);
}

}  // namespace

void LaunchRemovals::AddFile(const std::wstring& path) { AddOnce(path, &files); }

void LaunchRemovals::AddJunctionDirectory(const std::wstring& dir) {
  AddOnce(dir, &junction_directories);
}

LaunchRemovals::~LaunchRemovals() {
  for (const std::wstring& file : files) {
    const bool removed = RemoveFileAt(file.c_str());
    if (explained) Explain(removed ? "removed %ls" : "could not remove %ls", file);
  }
  for (const std::wstring& dir : junction_directories) {
    RemoveJunctionDirectory(dir);
    if (explained) Explain("removed the junction directory %ls", dir);
  }
}

}  // namespace zorvu::launcher
