// Reads the launch data appended to the launcher's own file.
#ifndef LAUNCHER_OBSERVE_LAUNCH_DATA_H_
#define LAUNCHER_OBSERVE_LAUNCH_DATA_H_

#include <cstdint>
#include <string>

#include "launcher/failure.h"
#include "launcher/observe/launch_info_map.h"

namespace zorvu::launcher {

class LaunchBlockReader {
 public:
  // Reads the PE headers (to find a signature's certificate table, which
  // the data then ends before), the trailer and the block; never the rest.
  // False, with what is wrong in *failure (two lines for a signed file).
  static bool LoadLaunchInfo(const std::wstring& own_path, LaunchInfoMap* launch_info,
                             Status* failure);
  static bool ParseLaunchBlock(const char* bytes, int64_t n, LaunchInfoMap* launch_info,
                               Status* failure);
};

}  // namespace zorvu::launcher

#endif  // LAUNCHER_OBSERVE_LAUNCH_DATA_H_
