// The files a launch has made and not yet removed. The executor removes
// them once the child has ended; a fatal report that ends the process part
// way (a command line too long, a runfiles lookup that fails) removes them
// as the process exits, so that nothing stays beside the launcher. A killed
// launcher removes nothing: the names are this run's, for a person to find.
#ifndef LAUNCHER_PENDING_REMOVALS_H_
#define LAUNCHER_PENDING_REMOVALS_H_

#include <string>

namespace zorvu::launcher {

void PendFileRemoval(const std::wstring& path);
void PendJunctionDirectoryRemoval(const std::wstring& dir);

// Removes it now (true when it went); the exit then leaves it alone.
bool RemovePendingFile(const std::wstring& path);
void RemovePendingJunctionDirectory(const std::wstring& dir);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_PENDING_REMOVALS_H_
