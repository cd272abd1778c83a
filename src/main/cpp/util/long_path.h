// The long-path prefix: how it is recognised, skipped and added.
//
// Recognised: three four-character forms count as a prefix wherever the
// launcher tests for one (HasLongPathPrefix): \\?\, \\.\ and \??\. The tools
// test for \\?\ alone (HasFileNamespacePrefix): the other two name devices
// and NT objects, not files of theirs.
//
// A path has two forms. The user's form is what a message prints or a child
// gets: as the launcher found or made it, prefixed only by PrefixLongPathW,
// from 260 units, for the files the Java launcher creates beside itself
// (java gets their paths). The system-call form is what the launcher's own
// file functions get: WidenPath, applied at the call. Built on it:
//
// - MakeAbsoluteWindowsPath (path_windows.cc): the absolute, normalised path,
//   widened. A caller that prints it or hands it on skips the prefix again.
// - WithLongPathPrefix (native file support): leaves the empty path and
//   null-device names ("NUL...") alone, which GetLongPath's strict check
//   admits and the system resolves unprefixed.
//
// The stamping tool widens its own way (WindowsPath,
// tools/stamp/file_io_windows.cc): from 228 units, to the full path,
// \\?\UNC\ for a network path.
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

// The system-call form: \\?\ in front unless a prefix (any of the three) is
// there. The system takes a prefixed path verbatim, so the path must be
// absolute and normalised already.
std::wstring WidenPath(const std::wstring& path);
void PrefixLongPathW(std::wstring* path);

}  // namespace mintu_util

#endif  // SRC_MAIN_CPP_UTIL_LONG_PATH_H_
