// The launcher for Python targets.
#ifndef LAUNCHER_PYTHON_LAUNCHER_H_
#define LAUNCHER_PYTHON_LAUNCHER_H_

#include "launcher/launcher_base.h"

namespace zorvu::launcher {

class PythonBinaryLauncher : public BinaryLauncherBase {
 public:
  using BinaryLauncherBase::BinaryLauncherBase;
  ExitStatus LaunchTarget() override;
};

}  // namespace zorvu::launcher

#endif  // LAUNCHER_PYTHON_LAUNCHER_H_
