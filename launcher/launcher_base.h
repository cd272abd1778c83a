// The shared base of the Bash, Python and Java launchers: runfiles discovery,
// the manifest, launch-data lookup and the start of the child process.
#ifndef LAUNCHER_LAUNCHER_BASE_H_
#define LAUNCHER_LAUNCHER_BASE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "launcher/failure.h"
#include "launcher/launch_data.h"
#include "launcher/launch_plan.h"
#include "launcher/manifest_map.h"

namespace zorvu::launcher {

// Whether a runfiles path given to Rlocation begins with its workspace name,
// or is relative to the main workspace and gets its name in front.
enum class RunfilesPath { kHasWorkspaceName, kInMainWorkspace };

// A path a launch will give to Rlocation.
struct RunfilesLookup {
  std::wstring path;
  RunfilesPath has_workspace_name;
};

class BinaryLauncherBase {
 public:
  // lookups: what the launch will pass to Rlocation, as far as it can tell
  // in advance; the manifest's scan keeps just those lines.
  BinaryLauncherBase(const LaunchInfoMap& launch_info, const std::wstring& own_path, int argc,
                     wchar_t* argv[], const std::vector<RunfilesLookup>& lookups = {});
  virtual ~BinaryLauncherBase() = default;
  BinaryLauncherBase(const BinaryLauncherBase&) = delete;
  BinaryLauncherBase& operator=(const BinaryLauncherBase&) = delete;

  virtual ExitStatus LaunchTarget() = 0;
  virtual std::wstring QuoteArgument(const std::wstring& argument) const;

 protected:
  // The launch data outlives the launcher.
  const std::wstring& RequireLaunchInfo(const char* key) const;
  std::wstring LaunchInfoOrEmpty(const char* key) const;
  // The interpreter named by key: its bare name (with or without ".exe") is
  // left for the search path, anything else is a runfiles path.
  std::wstring InterpreterPath(const char* key, const wchar_t* bare_name) const;
  const std::wstring& GetOwnPath() const { return own_path; }
  const std::vector<std::wstring>& GetArguments() const { return arguments; }
  std::wstring RunfilesDirFromBinaryPath() const;
  std::wstring Rlocation(const std::wstring& path, RunfilesPath has_workspace_name) const;
  // Quotes the plan's arguments with QuoteArgument, adds the runfiles
  // variables for the child, carries the plan out (executor.h) and reports
  // what stopped it; the launch's files go after that report.
  // Taken by reference: a plan passed by value is moved member by member.
  ExitStatus RunChildProcess(LaunchPlan&& plan);

 private:
  void LoadManifest(const std::wstring& manifest_file, const std::vector<RunfilesLookup>& lookups);
  // The manifest key of an Rlocation argument; none for an absolute path.
  std::optional<std::wstring> ManifestKey(const std::wstring& path,
                                          RunfilesPath has_workspace_name) const;

  std::wstring own_path;
  const LaunchInfoMap& launch_info;
  std::wstring manifest_file;
  std::wstring manifest_path;  // manifest_file made absolute, for reading it
  std::wstring runfiles_dir;
  std::vector<std::wstring> arguments;
  std::wstring workspace_name;
  ManifestMap manifest;
  bool symlink_runfiles_enabled = false;
};

// dir, "/" and relative. A long-form dir ("\\?\") is taken verbatim by the
// system and so takes no '/': it is joined with '\', and relative's '/'
// become '\'.
std::wstring JoinRunfilesPath(const std::wstring& dir, const std::wstring& relative);

// Where a launcher finds its manifest; empty when there is none.
std::wstring FindManifestFile(const std::wstring& own_path);
// Absolute, Windows form, lower case; ends the run when it cannot be made.
std::wstring GetRunfilesDir(const std::wstring& own_path);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_LAUNCHER_BASE_H_
