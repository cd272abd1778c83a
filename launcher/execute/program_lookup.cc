/*
 * Gathers the directories for one search, has ProgramSearchCandidates make an ordered list from
 * them and the name, and asks the disk about each entry until one is a file.
 */
#include "launcher/execute/program_lookup.h"

#include "launcher/platform/windows.h"

#include <string>

#include "launcher/rules/program_search.h"
#include "launcher/observe/file_query.h"
#include "src/main/cpp/util/wide_buffer.h"

namespace zorvu::launcher {
namespace {

// A directory the system cannot name is left out of the search.
std::wstring SystemNamedDirectory(mintu_util::WideBufferCall call) {
  std::wstring dir;
  DWORD error = 0;
  mintu_util::FillWideBuffer(call, &dir, &error);
  return dir;
}

}  // namespace

bool FindBareProgram(const std::wstring& name, const std::wstring& launcher_directory,
                     const std::wstring& search_path, std::wstring* path, Status* failure) {
  ProgramSearchPlaces places;
  places.launcher_directory = launcher_directory;
  places.system_directory = SystemNamedDirectory(
      [](wchar_t* buffer, DWORD size) { return DWORD{GetSystemDirectoryW(buffer, size)}; });
  places.windows_directory = SystemNamedDirectory(
      [](wchar_t* buffer, DWORD size) { return DWORD{GetWindowsDirectoryW(buffer, size)}; });
  places.path = search_path;
  for (const std::wstring& candidate : ProgramSearchCandidates(name, places)) {
    // A directory of that name is passed over like a missing file. A candidate that cannot be
    // checked ends the search, so that no later one is quietly taken in its place.
    const PathKind kind = DiskFileQuery().kind_of(candidate, failure);
    if (*failure) return false;
    if (kind == PathKind::kFile) {
      *path = candidate;
      return true;
    }
  }
  // *path is left as it was.
  return false;
}

}  // namespace zorvu::launcher
