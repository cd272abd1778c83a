#include "launcher/plan/bash_launcher.h"

#include <string>
#include <utility>

#include "launcher/explain.h"
#include "launcher/rules/interpreter_arguments.h"
#include "launcher/rules/launch_keys.h"
#include "launcher/util/paths.h"

namespace zorvu::launcher {
namespace {

// The system's limit for a variable's value, without its NUL.
constexpr size_t kMaxVariableLength = 32766;

// PATH with the directory in front, or what stops the launch before anything
// starts: a PATH cut short mid-entry must not reach the child.
Status PathWithDirectoryInFront(const ObservedEnvironment& environment,
                                const std::wstring& directory, std::wstring* extended) {
  if (environment.path_unreadable_length > 0) {
    return Fail("Cannot read PATH whole: %lu characters",
                static_cast<unsigned long>(environment.path_unreadable_length));
  }
  *extended = SearchPathWithDirectoryFirst(directory, environment.path);
  if (extended->size() > kMaxVariableLength) {
    return Fail("PATH with the Bash directory in front would be %zu characters, more than %zu",
                extended->size(), kMaxVariableLength);
  }
  return std::nullopt;
}

}  // namespace

Result<LaunchPlan> BashBinaryLauncher::LaunchTarget() {
  std::wstring bash = InterpreterPath(launch_data::kBashBinPath, L"bash");
  if (Failed()) return Stopped();
  std::vector<EnvironmentChange> environment;
  const bool is_file = KindOf(bash) == PathKind::kFile;
  if (Failed()) return Stopped();
  if (is_file) {
    // A bare name has no directory to put on PATH.
    if (bash.find_first_of(L"\\/") != std::wstring::npos) {
      EnvironmentChange path{L"PATH", std::wstring()};
      Status stopped =
          PathWithDirectoryInFront(Environment(), PathWithoutLastComponent(bash), &path.value);
      if (stopped) return stopped.TakeFailure();
      environment.push_back(std::move(path));
    }
  } else {
    ExplainSearchInstead(bash, L"bash.exe");
    bash = L"bash.exe";
  }

  const std::wstring script_path = RequireLaunchInfo(launch_data::kBashFileRlocationpath);
  if (Failed()) return Stopped();
  const std::wstring script = Rlocation(script_path, RunfilesPath::kHasWorkspaceName);
  if (Failed()) return Stopped();
  LaunchPlan plan = PlanChild(bash, BashArguments(script, GetArguments()));
  plan.environment = std::move(environment);
  return Finished(std::move(plan));
}

}  // namespace zorvu::launcher
