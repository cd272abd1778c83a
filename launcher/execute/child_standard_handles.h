// The standard handles the windowed launcher hands its child. A console
// child of a windowed parent has no console of the parent's to take them
// from, so the redirected ones (a test runner's pipes, a build tool's files)
// go explicitly (STARTF_USESTDHANDLES), as inheritable copies, and a handle
// list makes those copies the only handles the child inherits.
#ifndef LAUNCHER_EXECUTE_CHILD_STANDARD_HANDLES_H_
#define LAUNCHER_EXECUTE_CHILD_STANDARD_HANDLES_H_

#include "launcher/platform/windows.h"

#include <memory>

#include "launcher/execute/process_calls.h"
#include "src/main/cpp/util/scoped_handle.h"

namespace zorvu::launcher {

class ChildStandardHandles {
 public:
  // Copies of the launcher's usable standard handles; none when it has none
  // (nothing redirected), and then nothing is passed.
  ChildStandardHandles();
  ~ChildStandardHandles();
  ChildStandardHandles(const ChildStandardHandles&) = delete;
  ChildStandardHandles& operator=(const ChildStandardHandles&) = delete;

  bool Any() const { return listed > 0; }
  // Puts the handles and their list into startup, for a start with handle
  // inheritance on and EXTENDED_STARTUPINFO_PRESENT. False, with the
  // system's last error, when the list cannot be made.
  bool PassIn(const ProcessCalls& calls, STARTUPINFOEXW* startup);

 private:
  static constexpr int kStreams = 3;  // input, output, error
  mintu_util::ScopedHandle copies[kStreams];
  HANDLE passed[kStreams] = {};  // per stream: its copy, or null
  HANDLE list[kStreams] = {};    // each copy once: the list refuses repeats
  int listed = 0;
  std::unique_ptr<unsigned char[]> attributes;
};

}  // namespace zorvu::launcher

#endif  // LAUNCHER_EXECUTE_CHILD_STANDARD_HANDLES_H_
