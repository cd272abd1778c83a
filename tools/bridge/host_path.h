// Host paths as Wine maps them.
#ifndef TOOLS_BRIDGE_HOST_PATH_H_
#define TOOLS_BRIDGE_HOST_PATH_H_

#include <string>
#include <utility>
#include <vector>

#include "tools/bridge/translate.h"

namespace zorvu::bridge {

// The mapping through kernel32's wine_get_unix_file_name, found at run time;
// an empty function where kernel32 has none, as on Windows. Paths are made
// full (GetFullPathNameW) first, and mapped with MapBelowExistingParent.
HostPathFn FindWineHostPaths();

// Wine maps a path only while its parent exists. A file yet to be made in a
// new directory still has its place on the host: map the nearest ancestor
// that wine_paths takes and append the rest, '\' becoming '/'.
bool MapBelowExistingParent(const std::wstring& full_path, const HostPathFn& wine_paths,
                            std::string* host_path);

// Wine maps C:\x to "<prefix>/dosdevices/c:/x", through the drive's link.
// The roots of the drives whose mapping carries such a colon, without a
// trailing '/', in drive order.
std::vector<std::string> DriveLinks(const HostPathFn& wine_paths);

// (drive link, the real directory it leads to)
using DriveRoots = std::vector<std::pair<std::string, std::string>>;

// Puts the real root in place of a drive link at the start of a host path.
std::string WithRealDriveRoot(const std::string& host_path, const DriveRoots& roots);
HostPathFn ResolvingDriveRoots(HostPathFn wine_paths, DriveRoots roots);

}  // namespace zorvu::bridge

#endif  // TOOLS_BRIDGE_HOST_PATH_H_
