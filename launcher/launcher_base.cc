// Construction of a launcher: runfiles discovery and launch-data lookup.
#include "launcher/launcher_base.h"

#include <algorithm>

#include "launcher/explain.h"
#include "launcher/launch_keys.h"
#include "launcher/util/env.h"
#include "launcher/util/error_reporting.h"
#include "launcher/util/files.h"
#include "launcher/util/paths.h"
#include "src/main/cpp/util/file_windows.h"

namespace zorvu::launcher {
namespace {

constexpr wchar_t kManifestFileVariable[] = L"RUNFILES_MANIFEST_FILE";
constexpr wchar_t kRunfilesDirVariable[] = L"RUNFILES_DIR";

// Being noreturn, it lets RequireLaunchInfo dereference its iterator right after the check.
[[noreturn]] void MissingKey(const char* key) {
  ReportErrorAndExit("Cannot find key \"%hs\" from launch data.\n", key);
}

// The runfiles directory's name beside the launcher, as written: no
// environment consulted, nothing normalised.
std::wstring RunfilesPathBesideLauncher(const std::wstring& own_path) {
  // C:\bin\app and C:\bin\app.exe both give C:\bin\app.exe.runfiles.
  return EnsureExeSuffix(own_path) + L".runfiles";
}

}  // namespace

// Windows does not turn '/' into '\' in a path with the long prefix, so there the relative part is
// converted: \\?\C:\r and ws/a.txt give \\?\C:\r\ws\a.txt, while C:/r gives C:/r/ws/a.txt. dir
// itself is left as given.
std::wstring JoinRunfilesPath(const std::wstring& dir, const std::wstring& relative) {
  std::wstring joined = dir;
  const bool long_form = mintu_util::HasLongPathPrefix(dir);
  joined += long_form ? L'\\' : L'/';
  const size_t start = joined.size();
  joined += relative;
  if (long_form) std::replace(joined.begin() + start, joined.end(), L'/', L'\\');
  return joined;
}

// The first candidate that is a file wins: the one RUNFILES_MANIFEST_FILE names, then MANIFEST in
// RUNFILES_DIR, then the two places beside the launcher. A variable that leads to no file is
// explained and passed over, not treated as an error. An empty result means that there is no
// manifest.
std::wstring FindManifestFile(const std::wstring& own_path) {
  std::wstring value;
  if (ReadEnvVar(kManifestFileVariable, &value)) {
    if (IsFileOnDisk(value.c_str())) {
      Explain("manifest: %ls, named by RUNFILES_MANIFEST_FILE", value);
      return value;
    }
    Explain("manifest: RUNFILES_MANIFEST_FILE names %ls, which %ls", value, WhatIsAt(value));
  }
  if (ReadEnvVar(kRunfilesDirVariable, &value)) {
    std::wstring candidate = JoinRunfilesPath(value, L"MANIFEST");
    if (IsFileOnDisk(candidate.c_str())) {
      Explain("manifest: %ls, in RUNFILES_DIR", candidate);
      return candidate;
    }
    Explain("manifest: none in RUNFILES_DIR: %ls %ls", candidate, WhatIsAt(candidate));
  }
  const std::wstring runfiles = RunfilesPathBesideLauncher(own_path);
  for (const wchar_t* suffix : {L"/MANIFEST", L"_manifest"}) {
    std::wstring candidate = runfiles + suffix;
    if (IsFileOnDisk(candidate.c_str())) {
      Explain("manifest: %ls, beside the executable", candidate);
      return candidate;
    }
  }
  Explain("manifest: none, neither %ls/MANIFEST nor %ls_manifest is a file", runfiles, runfiles);
  return L"";
}

// RUNFILES_DIR wins whenever it is set, even if nothing exists there; what is at the path is only
// explained, not required. A relative directory is taken from the working directory: in C:\work,
// bin\app.exe.runfiles becomes C:\work\bin\app.exe.runfiles before it is normalised.
std::wstring GetRunfilesDir(const std::wstring& own_path) {
  std::wstring dir;
  const bool from_variable = ReadEnvVar(kRunfilesDirVariable, &dir);
  if (!from_variable) dir = RunfilesPathBesideLauncher(own_path);
  if (!mintu_util::IsAbsolutePathW(dir)) {
    std::wstring absolute = mintu_util::WorkingDirectoryW();
    absolute += L'\\';
    absolute += dir;
    dir = std::move(absolute);
  }
  std::wstring normalized;
  if (!NormalizeForComparison(dir, &normalized)) ReportErrorAndExit("GetRunfilesDir Failed");
  if (Explaining()) {
    Explain(from_variable ? "runfiles directory: %ls, from RUNFILES_DIR, which %ls"
                          : "runfiles directory: %ls, beside the executable, which %ls",
            normalized, WhatIsAt(normalized));
  }
  return normalized;
}

// Members are initialised in the order the class declares them, whatever the order here.
// RequireLaunchInfo reads the launch_info member, so that must be declared before workspace_name.
BinaryLauncherBase::BinaryLauncherBase(const LaunchInfoMap& launch_info,
                                       const std::wstring& own_path, int argc, wchar_t* argv[],
                                       const std::vector<RunfilesLookup>& lookups)
    : own_path(own_path),
      launch_info(launch_info),
      manifest_file(FindManifestFile(own_path)),
      runfiles_dir(GetRunfilesDir(own_path)),
      workspace_name(RequireLaunchInfo(launch_data::kWorkspaceName)) {
  // The manifest that was found is the one used: a long-form path keeps its
  // backslashes, as "//?/" would be taken for a network path.
  if (!mintu_util::HasLongPathPrefix(manifest_file)) {
    std::replace(manifest_file.begin(), manifest_file.end(), L'\\', L'/');
  }
  // Only the exact text "1" turns this on; another value leaves it off, and a missing key ends the
  // run.
  symlink_runfiles_enabled = RequireLaunchInfo(launch_data::kSymlinkRunfilesEnabled) == L"1";
  // The copy includes argv[0], so the user's own arguments start at index 1.
  arguments = std::vector<std::wstring>(argv, argv + argc);
  if (!manifest_file.empty()) LoadManifest(manifest_file, lookups);
  // A manifest file that yields no entries is treated like no manifest at all: paths then resolve
  // in the runfiles directory.
  Explain(!manifest.empty()       ? "runfiles paths resolve through the manifest"
          : manifest_file.empty() ? "runfiles paths resolve in the runfiles directory"
                                  : "runfiles paths resolve in the runfiles directory (the "
                                    "manifest is empty)");
}

// Returns a reference to the string inside the map, not a copy. A key that is present with an
// empty value is not an error here.
const std::wstring& BinaryLauncherBase::RequireLaunchInfo(const char* key) const {
  auto it = launch_info.find(key);
  if (it == launch_info.end()) MissingKey(key);
  return it->second;
}

// Returns a copy, since an absent key has no string to refer to. Callers cannot tell an absent key
// from an empty value; GetJavaVersion treats both as no version.
std::wstring BinaryLauncherBase::LaunchInfoOrEmpty(const char* key) const {
  auto it = launch_info.find(key);
  return it == launch_info.end() ? std::wstring() : it->second;
}

std::wstring BinaryLauncherBase::InterpreterPath(const char* key, const wchar_t* bare_name) const {
  const std::wstring& path = RequireLaunchInfo(key);
  // A bare name is left alone instead of being looked up in the runfiles: with bare_name "bash",
  // both "bash" and "bash.exe" come back unchanged, while "ws/tools/bash.exe" goes through
  // Rlocation.
  if (StripExeSuffix(path) == bare_name) return path;
  return Rlocation(path, RunfilesPath::kHasWorkspaceName);
}

// Unlike GetRunfilesDir it ignores RUNFILES_DIR and does not normalise: only the slashes change,
// and a relative own_path gives a relative result. JavaRunfiles uses it when JAVA_RUNFILES is not
// set.
std::wstring BinaryLauncherBase::RunfilesDirFromBinaryPath() const {
  std::wstring dir = RunfilesPathBesideLauncher(own_path);
  std::replace(dir.begin(), dir.end(), L'/', L'\\');
  return dir;
}

}  // namespace zorvu::launcher
