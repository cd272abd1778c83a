// Path helpers of the launcher: absolute form, components, the ".exe" suffix,
// long form, the comparable form and relative paths.
#ifndef LAUNCHER_UTIL_PATHS_H_
#define LAUNCHER_UTIL_PATHS_H_

#include <string>

#include "launcher/failure.h"

namespace zorvu::launcher {

// MakeAbsoluteWindowsPath; empty, with the failure "Couldn't convert ..." in
// *failure, when it cannot be made.
std::wstring AbsoluteWindowsPath(const std::wstring& path, Status* failure);
// The same, ending the run with that failure.
std::wstring RequireAbsoluteWindowsPath(const wchar_t* path);
std::wstring LastPathComponent(const std::wstring& path);
std::wstring PathWithoutLastComponent(const std::wstring& path);
std::wstring EnsureExeSuffix(const std::wstring& path);
std::wstring StripExeSuffix(const std::wstring& path);
// Absolute, 8.3 names expanded, no long-path prefix.
std::wstring LongFormPath(const std::wstring& path);
// Windows form, A-Z lowered. Reports "Failed to normalize ..." on failure.
bool NormalizeForComparison(const std::wstring& path, std::wstring* result);
// NormalizeForComparison without the lowering.
bool WindowsFormOrReport(const std::wstring& path, std::wstring* result);
bool RelativePathFrom(const std::wstring& path, const std::wstring& base, std::wstring* result);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_UTIL_PATHS_H_
