// Finding a launch's runfiles before it plans: the manifest, the runfiles
// directory and the two launch data records that say how to use them.
#ifndef LAUNCHER_RUNFILES_RUNFILES_DISCOVERY_H_
#define LAUNCHER_RUNFILES_RUNFILES_DISCOVERY_H_

#include <string>

#include "launcher/failure.h"
#include "launcher/observe/launch_inputs.h"
#include "launcher/runfiles/runfiles.h"

namespace zorvu::launcher {

// dir, "/" and relative. A long-form dir ("\\?\") is taken verbatim by the
// system and so takes no '/': it is joined with '\', and relative's '/'
// become '\'.
std::wstring JoinRunfilesPath(const std::wstring& dir, const std::wstring& relative);

// The runfiles directory's name beside the launcher, as written: no
// environment consulted, nothing normalised.
std::wstring RunfilesPathBesideLauncher(const std::wstring& own_path);

// Where a launcher finds its manifest; empty when there is none. Each sets
// *failure when it cannot go on.
std::wstring FindManifestFile(const LaunchInputs& inputs, Status* failure);
// Absolute, Windows form, lower case.
std::wstring GetRunfilesDir(const LaunchInputs& inputs, Status* failure);

// In this order: the manifest, the runfiles directory, "workspace_name",
// "symlink_runfiles_enabled"; the first that fails stops.
Status FindRunfiles(const LaunchInputs& inputs, RunfilesSetup* setup);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_RUNFILES_RUNFILES_DISCOVERY_H_
