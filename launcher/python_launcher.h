// The launcher for Python targets.
#ifndef LAUNCHER_PYTHON_LAUNCHER_H_
#define LAUNCHER_PYTHON_LAUNCHER_H_

#include "launcher/launcher_base.h"
#include "launcher/runfiles_lookups.h"

namespace zorvu::launcher {

class PythonBinaryLauncher : public BinaryLauncherBase {
 public:
  PythonBinaryLauncher(const LaunchInfoMap& launch_info, const std::wstring& own_path, int argc,
                       wchar_t* argv[])
      : BinaryLauncherBase(launch_info, own_path, argc, argv, PythonRunfilesLookups(launch_info)) {}
  ExitStatus LaunchTarget() override;

 private:
  // The main file, or the launcher's own zip or script beside it.
  std::wstring ProgramPath() const;
};

}  // namespace zorvu::launcher

#endif  // LAUNCHER_PYTHON_LAUNCHER_H_
