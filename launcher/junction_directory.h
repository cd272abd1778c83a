// The removal of a directory of junctions that a launch made.
#ifndef LAUNCHER_JUNCTION_DIRECTORY_H_
#define LAUNCHER_JUNCTION_DIRECTORY_H_

#include <string>

namespace zorvu::launcher {

// Removes what lies in junction_dir (junctions are taken away, never entered)
// and then the directory itself; reports each failure and goes on. Does
// nothing when junction_dir is not a directory.
void RemoveJunctionDirectory(const std::wstring& junction_dir);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_JUNCTION_DIRECTORY_H_
