// The long-path prefix: how it is recognised, skipped and added.
//
// Recognised: three four-character forms count as a prefix wherever the
// launcher tests for one (HasLongPathPrefix): \\?\, \\.\ and \??\. The tools
// test for \\?\ alone (HasFileNamespacePrefix): the other two name devices
// and NT objects, not files of theirs.
//
// Added: only \\?\, under rules that differ on purpose, each written once:
//
// - MakeAbsoluteWindowsPath (path_windows.cc): always, after any old prefix
//   is dropped and the path normalised. Every path the launcher hands to a
//   file function.
// - PrefixLongPathW: to 260 units or more without a prefix. The files the
//   Java launcher creates beside itself.
// - EnsureLongPathPrefix: unless a prefix is there. ForEachDirectoryEntryW's
//   search pattern; a junction's name as the system gets it.
// - WithLongPathPrefix (native file support): unless the path is empty, a
//   null-device name ("NUL..."), or prefixed. GetLongPath's system calls.
// - WindowsPath (tools/stamp/file_io_windows.cc): from 228 units, to the full
//   path, \\?\UNC\ for a network path. The stamping tool's reads and writes.
#ifndef SRC_MAIN_CPP_UTIL_LONG_PATH_H_
#define SRC_MAIN_CPP_UTIL_LONG_PATH_H_

#include <cstddef>
#include <string>

namespace mintu_util {

inline constexpr wchar_t kLongPathPrefix[] = L"\\\\?\\";
// All three recognised forms have this length.
constexpr size_t kLongPathPrefixLength = 4;
// PrefixLongPathW's threshold: MAX_PATH.
constexpr size_t kLongPathThreshold = 260;

// A null pointer has none; a shorter NUL-terminated string is safe.
bool HasLongPathPrefix(const wchar_t* path);
bool HasLongPathPrefix(const std::wstring& path);
bool HasFileNamespacePrefix(const std::wstring& path);
const wchar_t* SkipLongPathPrefix(const wchar_t* path);

void PrefixLongPathW(std::wstring* path);
void EnsureLongPathPrefix(std::wstring* path);

}  // namespace mintu_util

#endif  // SRC_MAIN_CPP_UTIL_LONG_PATH_H_
