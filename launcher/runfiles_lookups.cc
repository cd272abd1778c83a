#include "launcher/runfiles_lookups.h"

#include "launcher/java_launcher.h"
#include "launcher/launch_keys.h"

namespace zorvu::launcher {
namespace {

void AddValue(const LaunchInfoMap& launch_info, const char* key, RunfilesPath has_workspace_name,
              std::vector<RunfilesLookup>* lookups) {
  auto it = launch_info.find(key);
  if (it != launch_info.end()) lookups->push_back({it->second, has_workspace_name});
}

void AddPieces(const std::wstring& list, std::vector<RunfilesLookup>* lookups) {
  for (const std::wstring& piece : SplitList(list, L';'))
    lookups->push_back({piece, RunfilesPath::kInMainWorkspace});
}

}  // namespace

std::vector<RunfilesLookup> BashRunfilesLookups(const LaunchInfoMap& launch_info) {
  std::vector<RunfilesLookup> lookups;
  AddValue(launch_info, launch_data::kBashBinPath, RunfilesPath::kHasWorkspaceName, &lookups);
  AddValue(launch_info, launch_data::kBashFileRlocationpath, RunfilesPath::kHasWorkspaceName,
           &lookups);
  return lookups;
}

std::vector<RunfilesLookup> PythonRunfilesLookups(const LaunchInfoMap& launch_info) {
  std::vector<RunfilesLookup> lookups;
  AddValue(launch_info, launch_data::kPythonBinPath, RunfilesPath::kHasWorkspaceName, &lookups);
  // The marker has to match the one PythonBinaryLauncher::ProgramPath hands to Rlocation, because
  // it decides whether the workspace name is put in front of the key.
  AddValue(launch_info, launch_data::kPythonFileShortPath, RunfilesPath::kInMainWorkspace,
           &lookups);
  return lookups;
}

std::vector<RunfilesLookup> JavaRunfilesLookups(const LaunchInfoMap& launch_info, int argc,
                                                wchar_t* argv[]) {
  std::vector<RunfilesLookup> lookups;
  AddValue(launch_info, launch_data::kJavaBinPath, RunfilesPath::kHasWorkspaceName, &lookups);
  // Every --main_advice_classpath= among the arguments, bare or wrapped,
  // whether or not the flag parser will take it.
  for (int i = 1; i < argc; ++i) {
    std::wstring argument = argv[i], wrapped, value;
    if (MatchFlagPrefix(argument, L"--wrapper_script_flag=", &wrapped)) argument = wrapped;
    if (MatchFlagPrefix(argument, L"--main_advice_classpath=", &value)) AddPieces(value, &lookups);
  }
  auto classpath = launch_info.find(launch_data::kClasspath);
  if (classpath != launch_info.end()) AddPieces(classpath->second, &lookups);
  return lookups;
}

}  // namespace zorvu::launcher
