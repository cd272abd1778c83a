#include "launcher/util/files.h"

#include "launcher/platform/windows.h"

#include <string>

#include "launcher/util/files_internal.h"
#include "src/main/cpp/util/file_windows.h"
#include "src/main/cpp/util/file_contents.h"
#include "src/main/cpp/util/scoped_handle.h"

namespace zorvu::launcher {
namespace internal {
namespace {

// GetFileAttributesW does not follow reparse points: a junction is a directory
// even when its target is gone.
// A path without an absolute form has nothing at it.
DWORD AttributesOf(const wchar_t* path, AttributesCall get_attributes) {
  std::wstring absolute;
  return mintu_util::MakeAbsoluteWindowsPath(path, &absolute, nullptr)
             ? get_attributes(absolute.c_str())
             : INVALID_FILE_ATTRIBUTES;
}

}  // namespace

bool IsDirectoryAttributes(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsDirectoryWith(const wchar_t* path, AttributesCall get_attributes) {
  return IsDirectoryAttributes(AttributesOf(path, get_attributes));
}

bool IsFileWith(const wchar_t* path, AttributesCall get_attributes) {
  const DWORD attributes = AttributesOf(path, get_attributes);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool RemoveWith(const wchar_t* path, RemovalCall remove) {
  BOOL removed;
  DWORD error;
  {
    std::wstring absolute;
    const bool named = mintu_util::MakeAbsoluteWindowsPath(path, &absolute, nullptr);
    removed = named && remove(absolute.c_str());
    error = named ? GetLastError() : static_cast<DWORD>(ERROR_BAD_PATHNAME);
  }
  // Freeing the path may touch the last error; callers describe the removal's.
  SetLastError(error);
  return removed != FALSE;
}

}  // namespace internal

bool IsDirectoryOnDisk(const wchar_t* path) {
  return internal::IsDirectoryWith(path, ::GetFileAttributesW);
}

bool IsDirectoryAtAbsolutePath(const std::wstring& absolute) {
  return internal::IsDirectoryAttributes(::GetFileAttributesW(absolute.c_str()));
}

bool IsFileOnDisk(const wchar_t* path) { return internal::IsFileWith(path, ::GetFileAttributesW); }

bool RemoveDirectoryAt(const wchar_t* path) {
  return internal::RemoveWith(path, ::RemoveDirectoryW);
}

bool RemoveFileAt(const wchar_t* path) { return internal::RemoveWith(path, ::DeleteFileW); }

// Closing is part of writing: a failed close can lose the data.
bool WriteNewFile(const std::wstring& path, const std::string& bytes) {
  mintu_util::ScopedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return false;
  const bool wrote = mintu_util::WriteAllBytes(file.Get(), bytes);
  return CloseHandle(file.Release()) && wrote;
}

}  // namespace zorvu::launcher
