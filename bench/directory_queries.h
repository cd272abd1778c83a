// Other ways to ask "is this path a directory" than the launcher's
// GetFileAttributesW, for the classpath jar's steps: the same answer by
// another call, each measured against today's query. Under Wine the cost of
// a query is the system calls it makes, so each differs in how many it makes
// and how long a path each resolves.
#ifndef BENCH_DIRECTORY_QUERIES_H_
#define BENCH_DIRECTORY_QUERIES_H_

#include <windows.h>
#include <winternl.h>

#include <string>
#include <unordered_map>
#include <utility>

#include "src/main/cpp/util/scoped_handle.h"

namespace directory_queries {

// The records the two NT calls below fill in, declared here since not
// every SDK's winternl.h has them.
struct BasicInformation {
  LARGE_INTEGER times[4];
  ULONG attributes;
};
struct DirectoryInformation {
  ULONG next_entry_offset;
  ULONG file_index;
  LARGE_INTEGER times[4];
  LARGE_INTEGER end_of_file;
  LARGE_INTEGER allocation_size;
  ULONG attributes;
  ULONG name_length;
  WCHAR name[MAX_PATH];
};
constexpr int kFileDirectoryInformation = 1;

using QueryAttributes = LONG(WINAPI*)(OBJECT_ATTRIBUTES*, BasicInformation*);
using QueryDirectory = LONG(WINAPI*)(HANDLE, HANDLE, void*, void*, IO_STATUS_BLOCK*, void*, ULONG,
                                     int, BOOLEAN, UNICODE_STRING*, BOOLEAN);

inline FARPROC NtFunction(const char* name) {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name);
}

inline UNICODE_STRING Counted(const std::wstring& text) {
  UNICODE_STRING counted;
  counted.Buffer = const_cast<wchar_t*>(text.c_str());
  counted.Length = static_cast<USHORT>(text.size() * sizeof(wchar_t));
  counted.MaximumLength = counted.Length;
  return counted;
}

inline bool IsDirectory(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

inline bool IsDirectoryEx(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  return GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) &&
         IsDirectory(data.dwFileAttributes);
}

// name: an NT path (\??\C:\...) when root is null, else relative to root.
inline bool IsDirectoryNt(QueryAttributes query, HANDLE root, const std::wstring& name) {
  UNICODE_STRING counted = Counted(name);
  OBJECT_ATTRIBUTES object;
  InitializeObjectAttributes(&object, &counted, OBJ_CASE_INSENSITIVE, root, nullptr);
  BasicInformation info;
  return query(&object, &info) >= 0 && IsDirectory(info.attributes);
}

// One entry of its directory, found by its exact name. The system keeps
// the first mask of a handle, so on Windows a handle serves one name only.
inline bool IsDirectoryListed(QueryDirectory query, HANDLE dir, const std::wstring& name) {
  UNICODE_STRING counted = Counted(name);
  IO_STATUS_BLOCK io;
  DirectoryInformation info;
  return query(dir, nullptr, nullptr, nullptr, &io, &info, sizeof(info), kFileDirectoryInformation,
               TRUE, &counted, TRUE) >= 0 &&
         IsDirectory(info.attributes);
}

inline bool IsDirectoryFound(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  mintu_util::ScopedFindHandle search(
      FindFirstFileExW(path.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0));
  return search.IsValid() && IsDirectory(found.dwFileAttributes);
}

// A directory opened for the relative queries and listings.
inline mintu_util::ScopedHandle OpenDirectory(const std::wstring& path) {
  return mintu_util::ScopedHandle(
      CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// Directories opened on first use, each once.
class OpenedDirectories {
 public:
  HANDLE Of(const std::wstring& path) {
    auto found = handles.find(path);
    if (found == handles.end()) {
      found = handles.emplace(path, OpenDirectory(path)).first;
    }
    return found->second.Get();
  }

 private:
  std::unordered_map<std::wstring, mintu_util::ScopedHandle> handles;
};

}  // namespace directory_queries

#endif  // BENCH_DIRECTORY_QUERIES_H_
