// Where a program named without a directory is looked for. Unlike the
// system's own search, never in the working directory: a bash.exe left in
// whatever folder the user stands in must not run. Portable: no system calls.
#ifndef LAUNCHER_RULES_PROGRAM_SEARCH_H_
#define LAUNCHER_RULES_PROGRAM_SEARCH_H_

#include <string>
#include <vector>

namespace zorvu::launcher {

// The directories the search goes through, as the system reports them.
struct ProgramSearchPlaces {
  std::wstring launcher_directory;
  std::wstring system_directory;
  std::wstring windows_directory;
  std::wstring path;  // the PATH value, ';'-separated
};

// True when name has no '\\', '/' or ':', so that the system would search.
bool IsBareProgramName(const std::wstring& name);

// The paths to try, in order: the launcher's directory, the system
// directory, the Windows directory's System, the Windows directory, then
// each absolute PATH entry (a relative or empty one would bring the working
// directory back). ".exe" is added when name has no extension. Empty
// directories are left out.
std::vector<std::wstring> ProgramSearchCandidates(const std::wstring& name,
                                                  const ProgramSearchPlaces& places);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_RULES_PROGRAM_SEARCH_H_
