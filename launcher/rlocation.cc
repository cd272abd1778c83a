// Runfiles path resolution: through the manifest when it has entries,
// otherwise below the runfiles directory.
#include "launcher/explain.h"
#include "launcher/launcher_base.h"
#include "launcher/util/bounded_text.h"
#include "launcher/util/error_reporting.h"
#include "src/main/cpp/util/file_windows.h"

namespace zorvu::launcher {

// Gives the key that path has in the manifest, or nothing for an absolute path. With
// workspace_name "main", a kInMainWorkspace path "a/b.py" becomes "main/a/b.py", and "../dep/x.py"
// becomes "dep/x.py".
std::optional<std::wstring> BinaryLauncherBase::ManifestKey(const std::wstring& path,
                                                            RunfilesPath has_workspace_name) const {
  if (mintu_util::IsAbsolutePathW(path)) return std::nullopt;
  // Comes before the workspace test, so a "../" path loses its prefix whatever the caller passed
  // and never gets the main workspace's name.
  if (path.starts_with(L"../")) return path.substr(3);
  if (has_workspace_name == RunfilesPath::kHasWorkspaceName) return path;
  std::wstring key = workspace_name;
  key += L'/';
  key += path;
  return key;
}

std::wstring BinaryLauncherBase::Rlocation(const std::wstring& path,
                                           RunfilesPath has_workspace_name) const {
  std::optional<std::wstring> runfiles_path = ManifestKey(path, has_workspace_name);
  if (!runfiles_path) {
    if (Explaining()) {
      Explain("Rlocation %ls: absolute, used as it is, which %ls", path, WhatIsAt(path));
    }
    return path;
  }
  if (manifest.empty()) {
    const std::wstring real_path = JoinRunfilesPath(runfiles_dir, *runfiles_path);
    if (Explaining()) {
      Explain("Rlocation %ls: %ls in the runfiles directory: %ls, which %ls", path, *runfiles_path,
              real_path, WhatIsAt(real_path));
    }
    return real_path;
  }
  std::optional<std::wstring> real_path = manifest.Find(*runfiles_path);
  if (real_path) {
    if (Explaining()) {
      Explain("Rlocation %ls: %ls in the manifest: %ls, which %ls", path, *runfiles_path,
              *real_path, WhatIsAt(*real_path));
    }
  } else {
    Explain("Rlocation %ls: %ls is not in the manifest", path, *runfiles_path);
    ReportErrorAndExit("Rlocation failed on %ls, path doesn't exist in MANIFEST file %ls",
                       BoundedText(*runfiles_path).c_str(), BoundedText(manifest_file).c_str());
  }
  return *real_path;
}

}  // namespace zorvu::launcher
