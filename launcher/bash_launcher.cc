#include "launcher/bash_launcher.h"

#include "launcher/platform/windows.h"

#include <string>
#include <utility>

#include "launcher/explain.h"
#include "launcher/interpreter_arguments.h"
#include "launcher/launch_keys.h"
#include "launcher/util/env.h"
#include "launcher/util/error_reporting.h"
#include "launcher/util/files.h"
#include "launcher/util/paths.h"

namespace zorvu::launcher {
namespace {

// The system's limit for a variable's value, without its NUL.
constexpr size_t kMaxVariableLength = 32766;

// PATH with the directory in front, or the end of the run before anything
// starts: a PATH cut short mid-entry must not reach the child.
std::wstring PathWithDirectoryInFront(const std::wstring& directory) {
  std::wstring path;
  if (!ReadEnvVar(L"PATH", &path)) {
    // Set but unreadable (not merely unset or empty): the size it reports.
    const DWORD needed = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (needed > 1) {
      ReportErrorAndExit("Cannot read PATH whole: %lu characters", needed - 1);
    }
  }
  std::wstring extended = SearchPathWithDirectoryFirst(directory, path);
  if (extended.size() > kMaxVariableLength) {
    ReportErrorAndExit(
        "PATH with the Bash directory in front would be %zu characters, more than %zu",
        extended.size(), kMaxVariableLength);
  }
  return extended;
}

}  // namespace

ExitStatus BashBinaryLauncher::LaunchTarget() {
  std::wstring bash = InterpreterPath(launch_data::kBashBinPath, L"bash");
  std::vector<EnvironmentChange> environment;
  if (IsFileOnDisk(bash.c_str())) {
    // A bare name has no directory to put on PATH.
    if (bash.find_first_of(L"\\/") != std::wstring::npos) {
      environment.push_back({L"PATH", PathWithDirectoryInFront(PathWithoutLastComponent(bash))});
    }
  } else {
    ExplainSearchInstead(bash, L"bash.exe");
    bash = L"bash.exe";
  }

  const std::wstring script = Rlocation(RequireLaunchInfo(launch_data::kBashFileRlocationpath),
                                        RunfilesPath::kHasWorkspaceName);
  LaunchPlan plan = PlanChild(bash, BashArguments(script, GetArguments()));
  plan.environment = std::move(environment);
  return RunChildProcess(std::move(plan));
}

}  // namespace zorvu::launcher
