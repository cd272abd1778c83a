// Everything a launch reads from the world, observed once by the entry point
// and handed to planning, which reads nothing else.
#ifndef LAUNCHER_OBSERVE_LAUNCH_INPUTS_H_
#define LAUNCHER_OBSERVE_LAUNCH_INPUTS_H_

#include <string>
#include <vector>

#include "launcher/observe/launch_info_map.h"
#include "launcher/observe/file_query.h"
#include "launcher/observe/observed_environment.h"
#include "launcher/observe/run_id.h"

namespace zorvu::launcher {

struct LaunchInputs {
  std::wstring own_path;                // long form, absolute
  std::vector<std::wstring> arguments;  // the launcher's own name first
  const LaunchInfoMap& launch_info;
  ObservedEnvironment environment;
  std::wstring working_directory;  // as WorkingDirectoryW gives it
  const FileQuery& files;
  RunId& run_id;
};

}  // namespace zorvu::launcher

#endif  // LAUNCHER_OBSERVE_LAUNCH_INPUTS_H_
