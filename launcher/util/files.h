// File-system tests and removals. Each turns its argument into the absolute
// prefixed form first and ends the run when that is impossible.
#ifndef LAUNCHER_UTIL_FILES_H_
#define LAUNCHER_UTIL_FILES_H_

namespace zorvu::launcher {

bool IsDirectoryOnDisk(const wchar_t* path);
bool IsFileOnDisk(const wchar_t* path);
// After a false result the thread's last error is that of the failed call.
bool RemoveDirectoryAt(const wchar_t* path);
bool RemoveFileAt(const wchar_t* path);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_UTIL_FILES_H_
