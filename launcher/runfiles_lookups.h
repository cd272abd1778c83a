// What each launcher will pass to Rlocation, told from the launch data and
// the arguments alone, before the manifest is read. Reports nothing: a key
// that is absent or a flag that is wrong is left for the launch to report in
// its own time. Listing too much costs little; a path missed here is still
// found, only more slowly.
#ifndef LAUNCHER_RUNFILES_LOOKUPS_H_
#define LAUNCHER_RUNFILES_LOOKUPS_H_

#include <string>
#include <vector>

#include "launcher/launch_data.h"
#include "launcher/launcher_base.h"

namespace zorvu::launcher {

std::vector<RunfilesLookup> BashRunfilesLookups(const LaunchInfoMap& launch_info);
std::vector<RunfilesLookup> PythonRunfilesLookups(const LaunchInfoMap& launch_info);
std::vector<RunfilesLookup> JavaRunfilesLookups(const LaunchInfoMap& launch_info, int argc,
                                                wchar_t* argv[]);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_RUNFILES_LOOKUPS_H_
