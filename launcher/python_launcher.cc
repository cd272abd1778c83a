#include "launcher/python_launcher.h"

#include "launcher/interpreter_arguments.h"
#include "launcher/launch_keys.h"
#include "launcher/util/files.h"
#include "launcher/util/paths.h"

namespace zorvu::launcher {

ExitStatus PythonBinaryLauncher::LaunchTarget() {
  std::wstring python = RequireLaunchInfo(launch_data::kPythonBinPath);
  if (StripExeSuffix(python) != L"python") {
    python = Rlocation(python, RunfilesPath::kHasWorkspaceName);
  }
  if (!IsFileOnDisk(python.c_str())) python = L"python.exe";

  const std::wstring main_file = LaunchInfoOrEmpty(launch_data::kPythonFileShortPath);
  std::wstring program;
  if (!main_file.empty()) {
    program = Rlocation(main_file, RunfilesPath::kInMainWorkspace);
  } else if (RequireLaunchInfo(launch_data::kUseZipFile) == L"1") {
    program = StripExeSuffix(GetOwnPath()) + L".zip";
  } else {
    program = StripExeSuffix(GetOwnPath());
  }
  return RunChildProcess(PlanChild(python, PythonArguments(program, GetArguments())));
}

}  // namespace zorvu::launcher
