// Windows path conversion and normalisation, directory creation and traversal.
#ifndef SRC_MAIN_CPP_UTIL_FILE_WINDOWS_H_
#define SRC_MAIN_CPP_UTIL_FILE_WINDOWS_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "src/main/cpp/util/long_path.h"

namespace mintu_util {

// --- Paths (path_windows.cc) ---

// Windows form: backslashes, "." and ".." resolved, repeated separators
// collapsed, "/dev/null" and "NUL" as "NUL". Refuses network, drive-relative
// and Unix-style paths with one of three fixed reasons. error may be null.
bool AsWindowsPath(const std::wstring& path, std::wstring* result, std::string* error);
// Absolute against the working directory, with the \\?\ prefix.
bool MakeAbsoluteWindowsPath(const std::wstring& path, std::wstring* result, std::string* error);
// MakeAbsoluteWindowsPath of a path that AsWindowsPath gave (neither empty
// nor NUL), for a caller that needs both forms and converts only once.
std::wstring AbsoluteOfWindowsPath(const std::wstring& windows);
std::wstring CollapsePathW(const std::wstring& path);
bool IsAbsolutePathW(const std::wstring& path);
bool IsRootPathW(const std::wstring& path);
// (parent, name)
std::pair<std::wstring, std::wstring> SplitWindowsPath(const std::wstring& path);
// SplitWindowsPath's parent alone.
std::wstring WindowsPathParent(const std::wstring& path);
// HasLongPathPrefix, PrefixLongPathW and SkipLongPathPrefix: long_path.h.
bool IsNullDevicePathW(const wchar_t* path);
// Whether the first three units spell "NUL" in any case; path holds three.
bool HasNullDeviceStem(const wchar_t* path);
// Lower case; empty, with the system's error in *error when one is given,
// when it cannot be read (the launcher reads it once, first, and stops then;
// an empty one makes no path absolute that opens).
std::wstring WorkingDirectoryW(uint32_t* error = nullptr);
char CurrentDriveLetter();

// --- Directories (file_windows.cc) ---

class DirectoryEntryConsumerW {
 public:
  virtual ~DirectoryEntryConsumerW() = default;
  // path: directory in Windows form, "\", the entry's name; never prefixed.
  // is_directory: a directory that is not a reparse point.
  virtual void AcceptEntry(const std::wstring& path, bool is_directory) = 0;
};

// Appends every entry that is not a plain directory to a list it does not own,
// descending into plain directories only (never into junctions).
class DirectoryTreeWalkerW : public DirectoryEntryConsumerW {
 public:
  explicit DirectoryTreeWalkerW(std::vector<std::wstring>* files) : files(files) {}
  void AcceptEntry(const std::wstring& path, bool is_directory) override;

 private:
  std::vector<std::wstring>* files;
};

// False when a directory could not be made, or the path has no absolute
// form or no parent (NUL).
bool MakeDirectoriesW(const std::wstring& path, unsigned int mode);
bool IsExistingDirectoryW(const std::wstring& path);
// Lists nothing for a path without a Windows form.
void ForEachDirectoryEntryW(const std::wstring& path, DirectoryEntryConsumerW* consumer);
void CollectFilesUnderW(const std::wstring& path, std::vector<std::wstring>* files);
// The calling thread's last error as text; "success" for 0.
std::string DescribeLastError();

}  // namespace mintu_util

#endif  // SRC_MAIN_CPP_UTIL_FILE_WINDOWS_H_
