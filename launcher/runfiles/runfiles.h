// Where a launch finds its runfiles, and what planning asks of them: the
// real path of a runfiles path (Rlocation).
#ifndef LAUNCHER_RUNFILES_RUNFILES_H_
#define LAUNCHER_RUNFILES_RUNFILES_H_

#include <optional>
#include <string>
#include <vector>

#include "launcher/failure.h"
#include "launcher/runfiles/manifest_map.h"

namespace zorvu::launcher {

// Whether a runfiles path given to Rlocation begins with its workspace name,
// or is relative to the main workspace and gets its name in front.
enum class RunfilesPath { kHasWorkspaceName, kInMainWorkspace };

// What the launch found before planning (runfiles_discovery.h).
struct RunfilesSetup {
  // As found; '/'-separated unless in long form. Empty when there is none.
  std::wstring manifest_file;
  std::wstring runfiles_dir;  // absolute, Windows form, lower case
  std::wstring workspace_name;
  bool symlink_runfiles_enabled = false;
};

// The manifest key of an Rlocation argument; none for an absolute path.
std::optional<std::wstring> ManifestKey(const std::wstring& path, RunfilesPath has_workspace_name,
                                        const std::wstring& workspace_name);

// The runfiles a launch resolves in: the manifest when it has entries,
// otherwise the runfiles directory. While a manifest waits to be read they
// only record: a planning pass then tells which keys its one scan keeps.
class Runfiles {
 public:
  // setup outlives the runfiles.
  explicit Runfiles(const RunfilesSetup& setup)
      : setup(setup), recording(!setup.manifest_file.empty()) {}
  // The map keeps a view of this object for later lookups.
  Runfiles(const Runfiles&) = delete;
  Runfiles& operator=(const Runfiles&) = delete;

  // True until the manifest is read: Rlocation then notes the key and
  // yields an empty path, and never fails.
  bool Recording() const { return recording; }
  // Reads the manifest, keeping the real paths of the keys recorded, and
  // ends the recording (runfiles_manifest.cc). Only while Recording().
  Status LoadManifest();
  bool HasManifestEntries() const { return !manifest.empty(); }

  // The real path of path; empty, with *failure set, when there is none.
  std::wstring Rlocation(const std::wstring& path, RunfilesPath has_workspace_name,
                         Status* failure) const;

 private:
  static void CannotHold(const void* runfiles);

  const RunfilesSetup& setup;
  bool recording;
  mutable std::vector<std::wstring> recorded_keys;
  std::wstring manifest_path;  // the manifest absolute, for reading it
  ManifestMap manifest;
  // What stopped a reading of the manifest.
  mutable Status read_failure;
};

}  // namespace zorvu::launcher

#endif  // LAUNCHER_RUNFILES_RUNFILES_H_
