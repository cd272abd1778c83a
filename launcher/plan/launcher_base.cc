#include "launcher/plan/launcher_base.h"

#include <algorithm>

#include "launcher/rules/command_line.h"
#include "launcher/runfiles/runfiles_discovery.h"
#include "launcher/util/paths.h"

namespace zorvu::launcher {

Result<LaunchPlan> BinaryLauncherBase::Stopped() const { return failure.TakeFailure(); }

void BinaryLauncherBase::Stop(Failure&& stopped) const { failure = std::move(stopped); }

std::wstring BinaryLauncherBase::RequireLaunchInfo(const char* key) const {
  auto it = inputs.launch_info.find(key);
  if (it != inputs.launch_info.end()) return it->second;
  Stop(MissingKey(key));
  return std::wstring();
}

std::wstring BinaryLauncherBase::LaunchInfoOrEmpty(const char* key) const {
  auto it = inputs.launch_info.find(key);
  return it == inputs.launch_info.end() ? std::wstring() : it->second;
}

std::wstring BinaryLauncherBase::InterpreterPath(const char* key, const wchar_t* bare_name) const {
  std::wstring path = RequireLaunchInfo(key);
  if (Failed() || StripExeSuffix(path) == bare_name) return path;
  return Rlocation(path, RunfilesPath::kHasWorkspaceName);
}

std::wstring BinaryLauncherBase::Rlocation(const std::wstring& path,
                                           RunfilesPath has_workspace_name) const {
  return runfiles.Rlocation(path, has_workspace_name, &failure);
}

PathKind BinaryLauncherBase::KindOf(const std::wstring& path) const {
  return Recording() ? PathKind::kNothing : inputs.files.kind_of(path, &failure);
}

std::wstring BinaryLauncherBase::RunfilesDirFromBinaryPath() const {
  std::wstring dir = RunfilesPathBesideLauncher(inputs.own_path);
  std::replace(dir.begin(), dir.end(), L'/', L'\\');
  return dir;
}

std::wstring BinaryLauncherBase::QuoteArgument(const std::wstring& argument) const {
  return QuoteWindowsArgument(argument);
}

Result<LaunchPlan> BinaryLauncherBase::Finished(LaunchPlan&& plan) const {
  for (EnvironmentChange& change : RunfilesEnvironment(
           {setup.symlink_runfiles_enabled, setup.manifest_file, setup.runfiles_dir})) {
    plan.environment.push_back(std::move(change));
  }
  plan.launcher_directory = PathWithoutLastComponent(inputs.own_path);
  plan.quoted_arguments.reserve(plan.arguments.size());
  for (const std::wstring& argument : plan.arguments) {
    const std::wstring quoted = QuoteArgument(argument);
    plan.quoted_arguments.push_back(quoted);  // one growth path (docs/size.md)
  }
  return std::move(plan);
}

}  // namespace zorvu::launcher
