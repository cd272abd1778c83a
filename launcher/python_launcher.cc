#include "launcher/python_launcher.h"

#include "launcher/util/files.h"
#include "launcher/util/paths.h"

namespace zorvu::launcher {

ExitStatus PythonBinaryLauncher::LaunchTarget() {
  std::wstring python = RequireLaunchInfo("python_bin_path");
  if (StripExeSuffix(python) != L"python") python = Rlocation(python, true);
  if (!IsFileOnDisk(python.c_str())) python = L"python.exe";

  std::vector<std::wstring> arguments = GetArguments();
  const std::wstring main_file = LaunchInfoOrEmpty("python_file_short_path");
  std::wstring program;
  if (!main_file.empty()) {
    program = Rlocation(main_file, false);
  } else if (RequireLaunchInfo("use_zip_file") == L"1") {
    program = StripExeSuffix(GetOwnPath()) + L".zip";
  } else {
    program = StripExeSuffix(GetOwnPath());
  }
  arguments[0] = program;
  return RunChildProcess(python, arguments, false);
}

}  // namespace zorvu::launcher
