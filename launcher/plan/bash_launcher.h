// The launcher for shell-script targets.
#ifndef LAUNCHER_PLAN_BASH_LAUNCHER_H_
#define LAUNCHER_PLAN_BASH_LAUNCHER_H_

#include "launcher/plan/launcher_base.h"

namespace zorvu::launcher {

class BashBinaryLauncher : public BinaryLauncherBase {
 public:
  using BinaryLauncherBase::BinaryLauncherBase;
  Result<LaunchPlan> LaunchTarget();
};

}  // namespace zorvu::launcher

#endif  // LAUNCHER_PLAN_BASH_LAUNCHER_H_
