// Reads the manifest file through read-only mapped windows of 16 MiB:
// nothing is copied, the pages are the system's file cache rather than the
// launcher's own memory, and each window is let go once it has been
// scanned, so a manifest of any size costs at most a window of resident memory.
// Smaller windows cost more under Wine (61 MiB in 4 MiB windows: 28 ms, in
// 16 MiB windows or one view: 22 ms). The file is closed again before the
// launch goes on, so that a build may replace it while the launched program
// runs.
#ifndef LAUNCHER_MANIFEST_FILE_H_
#define LAUNCHER_MANIFEST_FILE_H_

#include <string>

#include "launcher/manifest_map.h"

namespace zorvu::launcher {

// Ends the run; called with the context given to ReadManifestFile.
using ReadErrorHandler = void (*)(const void* context);

// path: absolute, in Windows form. Shares reading and writing with others.
// A read error in a mapped page (a network drive gone, a bad sector) comes as
// an exception, not as a failed read: one inside the piece that sink is
// given calls on_read_error instead.
ManifestStatus ReadManifestFile(const std::wstring& path, const PieceSink& sink,
                                ReadErrorHandler on_read_error, const void* context);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_MANIFEST_FILE_H_
