// The launcher for Python targets.
#ifndef LAUNCHER_PLAN_PYTHON_LAUNCHER_H_
#define LAUNCHER_PLAN_PYTHON_LAUNCHER_H_

#include "launcher/plan/launcher_base.h"

namespace zorvu::launcher {

class PythonBinaryLauncher : public BinaryLauncherBase {
 public:
  using BinaryLauncherBase::BinaryLauncherBase;
  Result<LaunchPlan> LaunchTarget();

 private:
  // The main file, or the launcher's own zip or script beside it.
  std::wstring ProgramPath() const;
};

}  // namespace zorvu::launcher

#endif  // LAUNCHER_PLAN_PYTHON_LAUNCHER_H_
