// Reads the manifest file with ReadFile into one buffer of 256 KiB, reused
// for every chunk, and hands each chunk's whole lines over as it arrives; a
// line that the chunk's end cuts moves to the front of the buffer and goes
// with the next chunk. Unlike mapped views, a read turns a file cut short or
// a failed disk into a failed call instead of a fault (under Wine a view
// past a new end faults with an access violation), and holds no more of the
// file than the buffer. 256 KiB reads cost what 1 MiB reads cost under Wine
// and fit a core's second-level cache, where the scan finds them. The file
// is closed again before the launch goes on, so that a build may replace it
// while the program runs.
#ifndef LAUNCHER_RUNFILES_MANIFEST_FILE_H_
#define LAUNCHER_RUNFILES_MANIFEST_FILE_H_

#include "launcher/platform/windows.h"

#include <cstddef>
#include <string>

#include "launcher/runfiles/manifest_map.h"

namespace zorvu::launcher {

constexpr size_t kManifestChunkSize = size_t{256} << 10;

// path: absolute, in Windows form. Shares reading and writing with others.
// kCannotRead: a read failed, or the file's size changed while it was read;
// kCannotHold: a line longer than the buffer, which doubles for it, cannot
// be held. After either, the pieces already handed over are not the whole
// manifest.
ManifestStatus ReadManifestFile(const std::wstring& path, const PieceSink& sink);

// The ReadFile that reads manifests. A stand-in lets tests fail a later
// read, which a healthy disk never does; returns the one it replaces.
using ReadFileCall = BOOL(WINAPI*)(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read,
                                   LPOVERLAPPED overlapped);
ReadFileCall ReplaceManifestReadFile(ReadFileCall call);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_RUNFILES_MANIFEST_FILE_H_
