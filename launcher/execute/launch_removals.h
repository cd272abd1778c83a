// What a launch has made beside the launcher, removed on every way out by
// the one object that owns it. The owner hears of a file before the file's
// write starts (a write that fails part way may leave a file) and of a
// junction directory before it is made. A launch that got as far as its
// print or its start explains each removal; one stopped before (a file or a
// junction that could not be made, a command line too long) removes
// silently. A killed launcher removes nothing: the names are this run's, for
// a person to find.
#ifndef LAUNCHER_EXECUTE_LAUNCH_REMOVALS_H_
#define LAUNCHER_EXECUTE_LAUNCH_REMOVALS_H_

#include <string>
#include <vector>

namespace zorvu::launcher {

class LaunchRemovals {
 public:
  LaunchRemovals() = default;
  // The files, then the junction directories.
  ~LaunchRemovals();
  LaunchRemovals(const LaunchRemovals&) = delete;
  LaunchRemovals& operator=(const LaunchRemovals&) = delete;

  // Each path once, in the order first heard of.
  void AddFile(const std::wstring& path);
  void AddJunctionDirectory(const std::wstring& dir);
  // The launch has come to its print or its start.
  void ExplainRemovals() { explained = true; }

 private:
  std::vector<std::wstring> files;
  std::vector<std::wstring> junction_directories;
  bool explained = false;
};

}  // namespace zorvu::launcher

#endif  // LAUNCHER_EXECUTE_LAUNCH_REMOVALS_H_
