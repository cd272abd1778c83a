#include "launcher/program_lookup.h"

#include <windows.h>

#include <memory>

#include "launcher/program_search.h"
#include "launcher/util/env.h"
#include "launcher/util/files.h"
#include "launcher/util/paths.h"
#include "src/main/cpp/util/wide_buffer.h"

namespace zorvu::launcher {
namespace {

constexpr DWORD kModulePathUnits = 32768;

std::wstring LauncherDirectory() {
  std::unique_ptr<wchar_t[]> buffer(new wchar_t[kModulePathUnits]);
  const DWORD length = GetModuleFileNameW(nullptr, buffer.get(), kModulePathUnits);
  if (length == 0 || length >= kModulePathUnits) return std::wstring();
  return PathWithoutLastComponent(std::wstring(buffer.get(), length));
}

// A directory the system cannot name is left out of the search.
std::wstring SystemNamedDirectory(mintu_util::WideBufferCall call) {
  std::wstring dir;
  DWORD error = 0;
  mintu_util::FillWideBuffer(call, &dir, &error);
  return dir;
}

}  // namespace

bool FindBareProgram(const std::wstring& name, std::wstring* path) {
  ProgramSearchPlaces places;
  places.launcher_directory = LauncherDirectory();
  places.system_directory = SystemNamedDirectory(
      [](wchar_t* buffer, DWORD size) { return DWORD{GetSystemDirectoryW(buffer, size)}; });
  places.windows_directory = SystemNamedDirectory(
      [](wchar_t* buffer, DWORD size) { return DWORD{GetWindowsDirectoryW(buffer, size)}; });
  // The result can be ignored: an unset PATH leaves the string empty, and that yields no
  // candidates.
  ReadEnvVar(L"PATH", &places.path);
  for (const std::wstring& candidate : ProgramSearchCandidates(name, places)) {
    if (IsFileOnDisk(candidate.c_str())) {
      *path = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace zorvu::launcher
