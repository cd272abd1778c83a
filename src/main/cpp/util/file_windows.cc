// Directory creation and traversal.
#include "src/main/cpp/util/file_windows.h"

#include "launcher/platform/windows.h"

#include <cwchar>

#include "src/main/cpp/util/scoped_handle.h"
#include "src/main/cpp/util/system_message.h"

namespace mintu_util {
namespace {

bool IsDotOrDotDot(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// absolute: a MakeAbsoluteWindowsPath result, so its parents need no
// conversion again.
bool MakeAbsoluteDirectories(const std::wstring& absolute, unsigned int mode) {
  if (IsRootPathW(absolute) || IsExistingDirectoryW(absolute)) return true;
  const std::wstring parent = WindowsPathParent(absolute);
  // A path without a parent that is not a root ("NUL") cannot be made.
  if (parent.empty() || !MakeAbsoluteDirectories(parent, mode)) return false;
  return CreateDirectoryW(absolute.c_str(), nullptr) != FALSE;
}

}  // namespace

bool IsExistingDirectoryW(const std::wstring& path) {
  // No access rights are needed to read attributes; backup semantics lets a
  // directory be opened at all.
  ScopedHandle handle(CreateFileW(path.c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.IsValid()) return false;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle.Get(), &info)) return false;
  return info.dwFileAttributes != INVALID_FILE_ATTRIBUTES &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The mode has no meaning on Windows; it is kept for the callers' sake.
bool MakeDirectoriesW(const std::wstring& path, unsigned int mode) {
  if (path.empty()) return false;
  std::wstring absolute;
  return MakeAbsoluteWindowsPath(path, &absolute, nullptr) &&
         MakeAbsoluteDirectories(absolute, mode);
}

void ForEachDirectoryEntryW(const std::wstring& path, DirectoryEntryConsumerW* consumer) {
  if (path.empty() || IsNullDevicePathW(path.c_str())) return;
  std::wstring directory;
  // A path without a Windows form names no directory to list.
  if (!AsWindowsPath(path, &directory, nullptr)) return;
  directory = WidenPath(directory);
  // A root (C:\) ends in its separator already; a second one would make the
  // verbatim path invalid.
  if (directory.c_str()[directory.size() - 1] != L'\\') directory += L'\\';
  directory += L'*';

  WIN32_FIND_DATAW entry;
  ScopedFindHandle search(FindFirstFileW(directory.c_str(), &entry));
  if (!search.IsValid()) return;

  // One buffer for every entry's path: the directory without its prefix
  // and its '*', then the name.
  std::wstring entry_path(directory, kLongPathPrefixLength,
                          directory.size() - kLongPathPrefixLength - 1);
  const size_t directory_length = entry_path.size();
  do {
    if (IsDotOrDotDot(entry.cFileName)) continue;
    entry_path.resize(directory_length);
    entry_path += entry.cFileName;
    const DWORD attributes = entry.dwFileAttributes;
    const bool is_directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                              (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    consumer->AcceptEntry(entry_path, is_directory);
  } while (FindNextFileW(search.Get(), &entry));
}

void DirectoryTreeWalkerW::AcceptEntry(const std::wstring& path, bool is_directory) {
  if (is_directory) {
    ForEachDirectoryEntryW(path, this);
  } else {
    files->push_back(path);
  }
}

void CollectFilesUnderW(const std::wstring& path, std::vector<std::wstring>* files) {
  DirectoryTreeWalkerW walker(files);
  ForEachDirectoryEntryW(path, &walker);
}

std::string DescribeLastError() {
  const DWORD code = GetLastError();
  if (code == 0) return "success";
  return DescribeErrorCodeA(code);
}

}  // namespace mintu_util
