// Temporary directories, file bytes and text conversion for tests.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

#include "gtest/gtest.h"
#include "src/main/cpp/util/scoped_handle.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {
namespace {

using mintu_util::ScopedFindHandle;
using mintu_util::ScopedHandle;

// Tests make paths longer than 260 characters; give every one the prefix.
std::wstring Long(const std::wstring& path) {
  // A path that already has the prefix passes unchanged, so applying Long twice does no harm.
  if (path.rfind(L"\\\\?\\", 0) == 0) return path;
  std::wstring p = path;
  // Windows does not normalize a prefixed path, so forward slashes must become backslashes here,
  // and the path must be absolute. "C:/a/b" becomes "\\?\C:\a\b".
  for (auto& c : p) {
    if (c == L'/') c = L'\\';
  }
  return L"\\\\?\\" + p;
}

}  // namespace

std::string Utf8(const std::wstring& text) {
  // The conversion call treats a length of 0 as an error, so empty text returns early.
  if (text.empty()) return {};
  // The first call has no output buffer and only returns the number of bytes needed. The length is
  // passed explicitly, so no terminating NUL is counted and embedded NULs are converted too.
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr,
                      nullptr);
  return out;
}

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0], n);
  return out;
}

std::wstring ReplaceAll(std::wstring text, const std::wstring& from, const std::wstring& to) {
  // The search resumes after the inserted text, so a replacement that contains from is not
  // replaced again, as when LF becomes CR LF. An empty from would match forever; callers must pass
  // at least one character.
  for (size_t at = text.find(from); at != std::wstring::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::wstring AsciiLower(std::wstring text) {
  for (auto& c : text) {
    if (c >= L'A' && c <= L'Z') c = c - L'A' + L'a';
  }
  return text;
}

std::vector<std::wstring> NamesIn(const std::wstring& dir) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data;
  ScopedFindHandle find(FindFirstFileW((Long(dir) + L"\\*").c_str(), &data));
  if (!find.IsValid()) return names;
  do {
    std::wstring name = data.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(find.Get(), &data));
  // The order of a directory search depends on the file system; sorting lets tests compare against
  // a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

std::string LauncherError(const std::wstring& message) {
  return "LAUNCHER ERROR: " + Utf8(ReplaceAll(message, L"\n", L"\r\n")) + "\r\n";
}

std::string SystemText(uint32_t code) {
  char* buffer = nullptr;
  DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&buffer), 0,
      nullptr);
  // FormatMessageA allocated this buffer with LocalAlloc. The owner frees it on return, after the
  // text has been copied into the result.
  mintu_util::ScopedLocalMemory owner(buffer);
  return n > 0 && buffer ? std::string(buffer, n) : std::string();
}

std::string InTextMode(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

TempDir::TempDir() {
  // The counter is shared by all TempDir objects in the process, and the process id in the name
  // keeps test programs running side by side apart.
  static std::atomic<unsigned> counter{0};
  wchar_t base[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, base);
  std::wstring root(base, n);
  while (!root.empty() && (root.back() == L'\\' || root.back() == L'/')) root.pop_back();
  // CreateDirectoryW fails when the name already exists, so success means that this call made the
  // directory. A failed attempt goes on with the next counter value.
  for (int attempt = 0; attempt < 100; ++attempt) {
    wchar_t name[96];
    swprintf(name, 96, L"\\zt-%lu-%u-%lu", GetCurrentProcessId(), counter++,
             static_cast<unsigned long>(GetTickCount64() % 100000));
    dir = root + name;
    if (CreateDirectoryW(Long(dir).c_str(), nullptr)) return;
  }
  ADD_FAILURE() << "cannot make a temporary directory under " << Utf8(root);
}

TempDir::~TempDir() { RemoveTree(dir); }

void RemoveTree(const std::wstring& path) {
  std::wstring p = Long(path);
  DWORD attrs = GetFileAttributesW(p.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) return;
  // A junction or directory link is removed itself and not entered, so that the files it points to
  // survive.
  if (!(attrs & FILE_ATTRIBUTE_DIRECTORY) || (attrs & FILE_ATTRIBUTE_REPARSE_POINT)) {
    // DeleteFileW refuses a read-only file, so the attributes are reset first.
    SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (attrs & FILE_ATTRIBUTE_DIRECTORY) {
      RemoveDirectoryW(p.c_str());
    } else {
      DeleteFileW(p.c_str());
    }
    return;
  }
  WIN32_FIND_DATAW data;
  ScopedFindHandle find(FindFirstFileW((p + L"\\*").c_str(), &data));
  if (find.IsValid()) {
    do {
      std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      RemoveTree(path + L"\\" + name);
    } while (FindNextFileW(find.Get(), &data));
  }
  // The open search handle would keep the directory in use, so it must be closed before the
  // directory can be removed.
  find.Reset();
  RemoveDirectoryW(p.c_str());
}

void MakeDirs(const std::wstring& path) {
  std::wstring p = Long(path);
  // CreateDirectoryW makes one level at a time, so parents come first: "\\?\C:\a\b" creates
  // "\\?\C:\a", then "\\?\C:\a\b". Results are ignored because a level that already exists also
  // reports failure.
  for (size_t i = 7; i <= p.size(); ++i) {  // past "\\?\C:\"
    if (i == p.size() || p[i] == L'\\') CreateDirectoryW(p.substr(0, i).c_str(), nullptr);
  }
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  size_t slash = path.find_last_of(L"\\/");
  // CREATE_ALWAYS makes or empties the file but does not make its directories.
  if (slash != std::wstring::npos) MakeDirs(path.substr(0, slash));
  ScopedHandle file(CreateFileW(Long(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(file.IsValid()) << "cannot create " << Utf8(path) << ": " << GetLastError();
  DWORD written = 0;
  ASSERT_TRUE(
      WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size())
      << "cannot write " << Utf8(path);
}

std::string ReadFileBytes(const std::wstring& path) {
  // Full sharing lets this open succeed while another process has the file open for writing, as
  // long as that process shares reading.
  ScopedHandle file(CreateFileW(Long(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) {
    ADD_FAILURE() << "cannot open " << Utf8(path) << ": " << GetLastError();
    return {};
  }
  std::string bytes;
  char buffer[65536];
  DWORD got;
  // The end of the file is a successful read of zero bytes, so both the result and the count are
  // checked.
  while (ReadFile(file.Get(), buffer, sizeof(buffer), &got, nullptr) && got > 0) {
    bytes.append(buffer, got);
  }
  return bytes;
}

std::wstring LongForm(const std::wstring& path) {
  std::vector<wchar_t> buffer(32768);
  // On success the count excludes the NUL; when the buffer is too small, it is the size needed.
  // Only a count below 32768 therefore describes text in the buffer.
  DWORD n = GetLongPathNameW(path.c_str(), buffer.data(), 32768);
  return n > 0 && n < 32768 ? std::wstring(buffer.data(), n) : path;
}

bool PathExists(const std::wstring& path) {
  // Directories count as well as files.
  return GetFileAttributesW(Long(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void CopyFileOrFail(const std::wstring& from, const std::wstring& to) {
  size_t slash = to.find_last_of(L"\\/");
  if (slash != std::wstring::npos) MakeDirs(to.substr(0, slash));
  // FALSE lets the copy replace an existing target.
  ASSERT_TRUE(CopyFileW(Long(from).c_str(), Long(to).c_str(), FALSE))
      << "cannot copy " << Utf8(from) << " to " << Utf8(to) << ": " << GetLastError();
}

std::wstring ProgramDir() {
  wchar_t self[32768];
  // A null module means the running executable, so the result does not depend on the current
  // directory.
  DWORD n = GetModuleFileNameW(nullptr, self, 32768);
  std::wstring path(self, n);
  return path.substr(0, path.find_last_of(L"\\/"));
}

std::wstring BuiltProgram(const std::wstring& name) { return ProgramDir() + L"\\" + name; }

}  // namespace zorvu::testing
