// The entry point: find our own file, read its launch data, pick the launcher.
#include "launcher/platform/windows.h"

#include <memory>

#include "launcher/bash_launcher.h"
#include "launcher/console_events.h"
#include "launcher/explain.h"
#include "launcher/explain_launch_data.h"
#include "launcher/java_launcher.h"
#include "launcher/launch_data.h"
#include "launcher/launch_keys.h"
#include "launcher/python_launcher.h"
#include "launcher/util/error_reporting.h"
#include "launcher/util/paths.h"
#include "zorvu/version.h"

namespace zorvu::launcher {
namespace {

constexpr DWORD kOwnPathBufferSize = 0x8000;

std::unique_ptr<BinaryLauncherBase> MakeLauncher(const std::wstring& binary_type,
                                                 const LaunchInfoMap& launch_info,
                                                 const std::wstring& own_path, int argc,
                                                 wchar_t* argv[]) {
  if (binary_type == L"Python") {
    return std::make_unique<PythonBinaryLauncher>(launch_info, own_path, argc, argv);
  }
  if (binary_type == L"Bash") {
    return std::make_unique<BashBinaryLauncher>(launch_info, own_path, argc, argv);
  }
  if (binary_type == L"Java") {
    return std::make_unique<JavaBinaryLauncher>(launch_info, own_path, argc, argv);
  }
  return nullptr;
}

ExitStatus Main(int argc, wchar_t* argv[]) {
  StartExplaining();
  Explain("launcher version " ZORVU_VERSION);
  std::unique_ptr<wchar_t[]> buffer(new wchar_t[kOwnPathBufferSize]());
  const DWORD length = GetModuleFileNameW(nullptr, buffer.get(), kOwnPathBufferSize);
  if (length == 0 || length >= kOwnPathBufferSize) {
    ReportErrorAndExit("Failed to obtain executable filename");
  }
  const std::wstring own_path = LongFormPath(std::wstring(buffer.get(), length));
  buffer.reset();
  Explain("executable: %ls", own_path);

  LaunchInfoMap launch_info;
  if (!LaunchBlockReader::LoadLaunchInfo(own_path, &launch_info)) {
    ReportErrorAndExit("Failed to parse launch info.");
  }
  ExplainLaunchData(launch_info);
  auto binary_type = launch_info.find(launch_data::kBinaryType);
  if (binary_type == launch_info.end()) {
    ReportErrorAndExit("Cannot find key \"%hs\" from launch data.", launch_data::kBinaryType);
  }
  std::unique_ptr<BinaryLauncherBase> launcher =
      MakeLauncher(binary_type->second, launch_info, own_path, argc, argv);
  if (!launcher) ReportErrorAndExit("Unknown binary type, cannot launch anything.");
  const ExitStatus status = launcher->LaunchTarget();
  launcher.reset();
  return ExitStatusAfterConsoleEvents(status);
}

}  // namespace
}  // namespace zorvu::launcher

int wmain(int argc, wchar_t* argv[]) { return static_cast<int>(zorvu::launcher::Main(argc, argv)); }
