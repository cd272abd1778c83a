#include "launcher/python_launcher.h"

#include "launcher/interpreter_arguments.h"
#include "launcher/util/files.h"
#include "launcher/util/paths.h"

namespace zorvu::launcher {

ExitStatus PythonBinaryLauncher::LaunchTarget() {
  std::wstring python = RequireLaunchInfo("python_bin_path");
  if (StripExeSuffix(python) != L"python") {
    python = Rlocation(python, RunfilesPath::kHasWorkspaceName);
  }
  if (!IsFileOnDisk(python.c_str())) python = L"python.exe";

  const std::wstring main_file = LaunchInfoOrEmpty("python_file_short_path");
  std::wstring program;
  if (!main_file.empty()) {
    program = Rlocation(main_file, RunfilesPath::kInMainWorkspace);
  } else if (RequireLaunchInfo("use_zip_file") == L"1") {
    program = StripExeSuffix(GetOwnPath()) + L".zip";
  } else {
    program = StripExeSuffix(GetOwnPath());
  }
  return RunChildProcess(PlanChild(python, PythonArguments(program, GetArguments())));
}

}  // namespace zorvu::launcher
