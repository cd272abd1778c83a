// Runfiles path resolution: through the manifest when it has entries,
// otherwise below the runfiles directory.
#include "launcher/runfiles/runfiles.h"

#include "launcher/explain.h"
#include "launcher/runfiles/runfiles_discovery.h"
#include "launcher/util/bounded_text.h"
#include "src/main/cpp/util/file_windows.h"

namespace zorvu::launcher {

std::optional<std::wstring> ManifestKey(const std::wstring& path, RunfilesPath has_workspace_name,
                                        const std::wstring& workspace_name) {
  if (mintu_util::IsAbsolutePathW(path)) return std::nullopt;
  if (path.starts_with(L"../")) return path.substr(3);
  if (has_workspace_name == RunfilesPath::kHasWorkspaceName) return path;
  std::wstring key = workspace_name;
  key += L'/';
  key += path;
  return key;
}

std::wstring Runfiles::Rlocation(const std::wstring& path, RunfilesPath has_workspace_name,
                                 Status* failure) const {
  std::optional<std::wstring> runfiles_path =
      ManifestKey(path, has_workspace_name, setup.workspace_name);
  if (recording) {
    if (runfiles_path) recorded_keys.push_back(*runfiles_path);  // one growth path (docs/size.md)
    return std::wstring();
  }
  if (!runfiles_path) {
    if (Explaining()) {
      Explain("Rlocation %ls: absolute, used as it is, which %ls", path, WhatIsAt(path));
    }
    return path;
  }
  std::wstring real_path;
  const char* explanation = "Rlocation %ls: %ls in the runfiles directory: %ls, which %ls";
  if (manifest.empty()) {
    real_path = JoinRunfilesPath(setup.runfiles_dir, *runfiles_path);
  } else {
    std::optional<std::wstring> listed = manifest.Find(*runfiles_path);
    if (!listed) {
      if (read_failure) {
        // The launch ends here: the failure is passed on, not copied.
        *failure = read_failure.TakeFailure();
      } else {
        Explain("Rlocation %ls: %ls is not in the manifest", path, *runfiles_path);
        *failure =
            Fail("Rlocation failed on %ls, path doesn't exist in MANIFEST file %ls",
                 BoundedText(*runfiles_path).c_str(), BoundedText(setup.manifest_file).c_str());
      }
      return std::wstring();
    }
    real_path = std::move(*listed);
    explanation = "Rlocation %ls: %ls in the manifest: %ls, which %ls";
  }
  if (Explaining()) Explain(explanation, path, *runfiles_path, real_path, WhatIsAt(real_path));
  return real_path;
}

}  // namespace zorvu::launcher
