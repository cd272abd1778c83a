#include "launcher/bash_launcher.h"

#include <utility>

#include "launcher/interpreter_arguments.h"
#include "launcher/util/env.h"
#include "launcher/util/files.h"
#include "launcher/util/paths.h"

namespace zorvu::launcher {

ExitStatus BashBinaryLauncher::LaunchTarget() {
  std::wstring bash = RequireLaunchInfo("bash_bin_path");
  if (StripExeSuffix(bash) != L"bash") bash = Rlocation(bash, RunfilesPath::kHasWorkspaceName);
  std::vector<EnvironmentChange> environment;
  if (IsFileOnDisk(bash.c_str())) {
    // A bare name has no directory to put on PATH.
    if (bash.find_first_of(L"\\/") != std::wstring::npos) {
      std::wstring path;
      ReadEnvVar(L"PATH", &path);
      environment.push_back(
          {L"PATH", SearchPathWithDirectoryFirst(PathWithoutLastComponent(bash), path)});
    }
  } else {
    bash = L"bash.exe";
  }

  const std::wstring script =
      Rlocation(RequireLaunchInfo("bash_file_rlocationpath"), RunfilesPath::kHasWorkspaceName);
  LaunchPlan plan = PlanChild(bash, BashArguments(script, GetArguments()));
  plan.environment = std::move(environment);
  return RunChildProcess(std::move(plan));
}

}  // namespace zorvu::launcher
