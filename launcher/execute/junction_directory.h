// A directory of junctions that a launch makes and removes.
#ifndef LAUNCHER_EXECUTE_JUNCTION_DIRECTORY_H_
#define LAUNCHER_EXECUTE_JUNCTION_DIRECTORY_H_

#include <string>

#include "launcher/failure.h"
#include "launcher/rules/launch_plan.h"

namespace zorvu::launcher {

// Makes dir.path and then its junctions, in their order; the first junction
// that cannot be made stops it, false, with *failure from dir.unmade_format
// and the junction's error text.
bool MakeJunctionDirectory(const JunctionDirectory& dir, Failure* failure);

// Removes what lies in junction_dir (junctions are taken away, never entered)
// and then the directory itself; reports each failure and goes on. Does
// nothing when junction_dir is not a directory.
void RemoveJunctionDirectory(const std::wstring& junction_dir);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_EXECUTE_JUNCTION_DIRECTORY_H_
