#include "launcher/runfiles/runfiles_discovery.h"

#include <algorithm>

#include "launcher/explain.h"
#include "launcher/rules/launch_keys.h"
#include "launcher/util/paths.h"
#include "src/main/cpp/util/file_windows.h"

namespace zorvu::launcher {

std::wstring JoinRunfilesPath(const std::wstring& dir, const std::wstring& relative) {
  std::wstring joined = dir;
  const bool long_form = mintu_util::HasLongPathPrefix(dir);
  joined += long_form ? L'\\' : L'/';
  const size_t start = joined.size();
  joined += relative;
  if (long_form) std::replace(joined.begin() + start, joined.end(), L'/', L'\\');
  return joined;
}

std::wstring RunfilesPathBesideLauncher(const std::wstring& own_path) {
  return EnsureExeSuffix(own_path) + L".runfiles";
}

std::wstring FindManifestFile(const LaunchInputs& inputs, Status* failure) {
  const std::wstring& named = inputs.environment.runfiles_manifest_file;
  if (!named.empty()) {
    if (inputs.files.kind_of(named, failure) == PathKind::kFile) {
      Explain("manifest: %ls, named by RUNFILES_MANIFEST_FILE", named);
      return named;
    }
    if (*failure) return std::wstring();
    Explain("manifest: RUNFILES_MANIFEST_FILE names %ls, which %ls", named, WhatIsAt(named));
  }
  const std::wstring& runfiles_dir = inputs.environment.runfiles_dir;
  if (!runfiles_dir.empty()) {
    std::wstring candidate = JoinRunfilesPath(runfiles_dir, L"MANIFEST");
    if (inputs.files.kind_of(candidate, failure) == PathKind::kFile) {
      Explain("manifest: %ls, in RUNFILES_DIR", candidate);
      return candidate;
    }
    if (*failure) return std::wstring();
    Explain("manifest: none in RUNFILES_DIR: %ls %ls", candidate, WhatIsAt(candidate));
  }
  const std::wstring runfiles = RunfilesPathBesideLauncher(inputs.own_path);
  for (const wchar_t* suffix : {L"/MANIFEST", L"_manifest"}) {
    std::wstring candidate = runfiles + suffix;
    if (inputs.files.kind_of(candidate, failure) == PathKind::kFile) {
      Explain("manifest: %ls, beside the executable", candidate);
      return candidate;
    }
    if (*failure) return std::wstring();
  }
  Explain("manifest: none, neither %ls/MANIFEST nor %ls_manifest is a file", runfiles, runfiles);
  return std::wstring();
}

std::wstring GetRunfilesDir(const LaunchInputs& inputs, Status* failure) {
  const bool from_variable = !inputs.environment.runfiles_dir.empty();
  std::wstring dir =
      from_variable ? inputs.environment.runfiles_dir : RunfilesPathBesideLauncher(inputs.own_path);
  if (!mintu_util::IsAbsolutePathW(dir)) {
    std::wstring absolute = inputs.working_directory;
    absolute += L'\\';
    absolute += dir;
    dir = std::move(absolute);
  }
  std::wstring normalized;
  if (!NormalizeForComparison(dir, &normalized, failure)) {
    AppendReport(failure, "GetRunfilesDir Failed");
    return normalized;
  }
  if (Explaining()) {
    Explain(from_variable ? "runfiles directory: %ls, from RUNFILES_DIR, which %ls"
                          : "runfiles directory: %ls, beside the executable, which %ls",
            normalized, WhatIsAt(normalized));
  }
  return normalized;
}

Status FindRunfiles(const LaunchInputs& inputs, RunfilesSetup* setup) {
  Status failure;
  setup->manifest_file = FindManifestFile(inputs, &failure);
  if (failure) return failure;
  // The manifest that was found is the one used: a long-form path keeps its
  // backslashes, as "//?/" would be taken for a network path.
  if (!mintu_util::HasLongPathPrefix(setup->manifest_file)) {
    std::replace(setup->manifest_file.begin(), setup->manifest_file.end(), L'\\', L'/');
  }
  setup->runfiles_dir = GetRunfilesDir(inputs, &failure);
  if (failure) return failure;
  for (const char* key : {launch_data::kWorkspaceName, launch_data::kSymlinkRunfilesEnabled}) {
    auto record = inputs.launch_info.find(key);
    if (record == inputs.launch_info.end()) return MissingKey(key);
  }
  setup->workspace_name = inputs.launch_info.find(launch_data::kWorkspaceName)->second;
  setup->symlink_runfiles_enabled =
      inputs.launch_info.find(launch_data::kSymlinkRunfilesEnabled)->second == L"1";
  return failure;
}

}  // namespace zorvu::launcher
