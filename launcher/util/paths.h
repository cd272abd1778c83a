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
std::wstring LastPathComponent(const std::wstring& path);
std::wstring PathWithoutLastComponent(const std::wstring& path);
std::wstring EnsureExeSuffix(const std::wstring& path);
std::wstring StripExeSuffix(const std::wstring& path);
// Absolute, 8.3 names expanded, no long-path prefix.
// A failure of the absolute form goes to *failure; one of the expansion to
// *warning, and the absolute form is the answer.
std::wstring LongFormPath(const std::wstring& path, Status* failure, Status* warning);
// Windows form, A-Z lowered; false with "Failed to normalize ..." in
// *failure when there is none.
bool NormalizeForComparison(const std::wstring& path, std::wstring* result, Status* failure);
// NormalizeForComparison without the lowering.
bool WindowsForm(const std::wstring& path, std::wstring* result, Status* failure);
// False, with the reason in *failure, for paths of two kinds or drives.
bool RelativePathFrom(const std::wstring& path, const std::wstring& base, std::wstring* result,
                      Status* failure);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_UTIL_PATHS_H_
