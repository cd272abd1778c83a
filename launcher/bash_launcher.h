// The launcher for shell-script targets.
#ifndef LAUNCHER_BASH_LAUNCHER_H_
#define LAUNCHER_BASH_LAUNCHER_H_

#include "launcher/launcher_base.h"
#include "launcher/runfiles_lookups.h"

namespace zorvu::launcher {

class BashBinaryLauncher : public BinaryLauncherBase {
 public:
  BashBinaryLauncher(const LaunchInfoMap& launch_info, const std::wstring& own_path, int argc,
                     wchar_t* argv[])
      : BinaryLauncherBase(launch_info, own_path, argc, argv, BashRunfilesLookups(launch_info)) {}
  // Puts Bash's directory in front of the child's PATH, unless the path found is a bare name or no
  // file on disk; in the latter case plain bash.exe is started.
  ExitStatus LaunchTarget() override;
};

}  // namespace zorvu::launcher

#endif  // LAUNCHER_BASH_LAUNCHER_H_
