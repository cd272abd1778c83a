// Which Windows subsystem the running launcher was linked for. launcher.exe
// and launcherw.exe are the same code; only their headers differ, so the
// header is what tells them apart at run time.
#ifndef LAUNCHER_UTIL_SUBSYSTEM_H_
#define LAUNCHER_UTIL_SUBSYSTEM_H_

namespace zorvu::launcher {

enum class Subsystem { kConsole, kWindows };

// The subsystem in the running executable's own header.
Subsystem OwnSubsystem();

}  // namespace zorvu::launcher

#endif  // LAUNCHER_UTIL_SUBSYSTEM_H_
