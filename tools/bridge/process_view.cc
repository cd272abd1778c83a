/*
 * Collects what the client needs from its own process, and reads argument files on request. The
 * system calls report text of unknown length, so each is repeated with a larger buffer when
 * needed, either by FillWideBuffer or by the loop in ReadModulePath.
 */
#include "tools/bridge/process_view.h"

#include <windows.h>

#include "src/main/cpp/util/file_contents.h"
#include "src/main/cpp/util/wide_buffer.h"

namespace zorvu::bridge {
namespace {

bool ReadModulePath(std::wstring* path) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, &buffer[0], static_cast<DWORD>(buffer.size()));
    if (n == 0) return false;
    // A full buffer may be cut short (and Wine writes no NUL then): grow.
    if (n < buffer.size()) {
      buffer.resize(n);
      *path = buffer;
      return true;
    }
    // Doubling from 260 reaches 33280 after seven steps; if even that buffer comes back full, the
    // path is given up.
    if (buffer.size() >= 32768) return false;
    buffer.resize(buffer.size() * 2);
  }
}

bool ReadCurrentDirectory(std::wstring* cwd) {
  DWORD error = 0;
  return mintu_util::FillWideBuffer(
      [](wchar_t* buffer, DWORD size) { return GetCurrentDirectoryW(size, buffer); }, cwd, &error);
}

}  // namespace

bool ReadVariable(const wchar_t* name, std::wstring* value) {
  DWORD error = 0;
  return mintu_util::FillWideBuffer(
      [name](wchar_t* buffer, DWORD size) { return GetEnvironmentVariableW(name, buffer, size); },
      value, &error);
}

bool ReadClientView(const std::vector<std::wstring>& argv, ClientView* view) {
  view->argv = argv;
  // On failure the view may be partly filled, so the caller must not use it.
  if (!ReadModulePath(&view->module_path) || !ReadCurrentDirectory(&view->cwd)) return false;
  view->variables.clear();
  for (size_t i = 0; i < kBridgedVariableCount; ++i) {
    std::wstring value;
    // Unset and empty variables are left out instead of being sent with an empty value.
    if (ReadVariable(kBridgedVariables[i], &value)) {
      view->variables.emplace_back(kBridgedVariables[i], value);
    }
  }
  return true;
}

// An unreadable file and one over the size limit both come back as false, without a reason.
bool ReadArgumentFile(const std::wstring& path, std::string* bytes) {
  return mintu_util::ReadWholeFile(path, bytes, kMaxArgumentFileSize) ==
         mintu_util::ReadResult::kRead;
}

}  // namespace zorvu::bridge
