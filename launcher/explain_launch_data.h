// The records of a launch, as the launch explanation shows them.
#ifndef LAUNCHER_EXPLAIN_LAUNCH_DATA_H_
#define LAUNCHER_EXPLAIN_LAUNCH_DATA_H_

#include "launcher/observe/launch_data.h"

namespace zorvu::launcher {

// The keys a launcher reads in the order it reads them, then the others by
// name, each marked as unread by the launch's kind.
void ExplainLaunchData(const LaunchInfoMap& launch_info);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_EXPLAIN_LAUNCH_DATA_H_
