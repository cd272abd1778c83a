// File-system tests and removals. Each turns its argument into the absolute
// prefixed form first; a path that has none has nothing at it and cannot be
// removed (ERROR_BAD_PATHNAME).
#ifndef LAUNCHER_UTIL_FILES_H_
#define LAUNCHER_UTIL_FILES_H_

#include <string>

namespace zorvu::launcher {

bool IsDirectoryOnDisk(const wchar_t* path);
// IsDirectoryOnDisk of a path already in the absolute prefixed form.
bool IsDirectoryAtAbsolutePath(const std::wstring& absolute);
bool IsFileOnDisk(const wchar_t* path);
// After a false result the thread's last error is that of the failed call.
bool RemoveDirectoryAt(const wchar_t* path);
bool RemoveFileAt(const wchar_t* path);

// Creates or truncates the file at path, exactly as given (no conversion), and
// writes bytes; false when the open, a write or the close failed.
bool WriteNewFile(const std::wstring& path, const std::string& bytes);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_UTIL_FILES_H_
