#include "launcher/rules/program_search.h"

#include <utility>

#include "src/main/cpp/text/ascii.h"

namespace zorvu::launcher {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// "X:\..." or "\\server\...": a drive-relative "X:a" or a rooted "\a"
// depends on the working directory's drive or directory.
bool IsAbsoluteDirectory(const std::wstring& dir) {
  const wchar_t* const d = dir.c_str();
  if (dir.size() >= 3 && text::IsAsciiLetter(d[0]) && d[1] == L':' && IsSeparator(d[2])) {
    return true;
  }
  return dir.size() >= 2 && IsSeparator(d[0]) && IsSeparator(d[1]);
}

void AddCandidate(const std::wstring& dir, const std::wstring& file,
                  std::vector<std::wstring>* candidates) {
  if (dir.empty()) return;
  std::wstring candidate = dir;
  if (!IsSeparator(dir.c_str()[dir.size() - 1])) candidate += L'\\';
  candidate += file;
  candidates->push_back(candidate);  // one growth path (docs/size.md)
}

}  // namespace

bool IsBareProgramName(const std::wstring& name) {
  return name.find_first_of(L"\\/:") == std::wstring::npos;
}

std::vector<std::wstring> ProgramSearchCandidates(const std::wstring& name,
                                                  const ProgramSearchPlaces& places) {
  const std::wstring file = name.find(L'.') == std::wstring::npos ? name + L".exe" : name;
  std::vector<std::wstring> candidates;
  AddCandidate(places.launcher_directory, file, &candidates);
  AddCandidate(places.system_directory, file, &candidates);
  if (!places.windows_directory.empty()) {
    AddCandidate(places.windows_directory + L"\\System", file, &candidates);
  }
  AddCandidate(places.windows_directory, file, &candidates);
  size_t start = 0;
  while (start <= places.path.size()) {
    size_t end = places.path.find(L';', start);
    if (end == std::wstring::npos) end = places.path.size();
    const std::wstring entry = places.path.substr(start, end - start);
    if (IsAbsoluteDirectory(entry)) AddCandidate(entry, file, &candidates);
    start = end + 1;
  }
  return candidates;
}

}  // namespace zorvu::launcher
