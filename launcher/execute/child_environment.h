// The environment a child gets: the launcher's own, which it never changes,
// with the plan's changes (rules/environment_block.h), names compared as
// Windows compares them.
#ifndef LAUNCHER_EXECUTE_CHILD_ENVIRONMENT_H_
#define LAUNCHER_EXECUTE_CHILD_ENVIRONMENT_H_

#include <string>
#include <vector>

#include "launcher/rules/launch_plan.h"

namespace zorvu::launcher {

// The block for CreateProcessW; empty when there are no changes or the
// launcher's own environment cannot be read, and the child then inherits
// that environment as it is.
std::wstring ChildEnvironmentBlock(const std::vector<EnvironmentChange>& changes);

// PATH as the child will see it, for the launcher's own program search.
std::wstring ChildSearchPath(const std::vector<EnvironmentChange>& changes);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_EXECUTE_CHILD_ENVIRONMENT_H_
