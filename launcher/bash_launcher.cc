#include "launcher/bash_launcher.h"

#include "launcher/util/env.h"
#include "launcher/util/files.h"
#include "launcher/util/paths.h"

namespace zorvu::launcher {

ExitStatus BashBinaryLauncher::LaunchTarget() {
  std::wstring bash = RequireLaunchInfo("bash_bin_path");
  if (StripExeSuffix(bash) != L"bash") bash = Rlocation(bash, true);
  if (IsFileOnDisk(bash.c_str())) {
    // A bare name has no directory to put on PATH.
    if (bash.find_first_of(L"\\/") != std::wstring::npos) {
      std::wstring path;
      ReadEnvVar(L"PATH", &path);
      WriteEnvVar(L"PATH", PathWithoutLastComponent(bash) + L";" + path);
    }
  } else {
    bash = L"bash.exe";
  }

  const std::vector<std::wstring>& own_arguments = GetArguments();
  const std::wstring script = Rlocation(RequireLaunchInfo("bash_file_rlocationpath"), true);
  std::vector<std::wstring> arguments = {L"-c", L"\"$0\" \"$@\"", script};
  if (own_arguments.size() > 1) {
    arguments.insert(arguments.end(), own_arguments.begin() + 1, own_arguments.end());
  }
  return RunChildProcess(bash, arguments, false);
}

}  // namespace zorvu::launcher
