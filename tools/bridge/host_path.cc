/*
 * Turns Windows paths into host paths by asking Wine, and then replaces Wine's drive links with
 * the directories they lead to. FindWineHostPaths supplies the basic mapping, DriveLinks uses it
 * to collect the links whose real roots have to be looked up, and ResolvingDriveRoots wraps it
 * once those roots are known.
 */
#include "tools/bridge/host_path.h"

#include <windows.h>

#include <utility>

#include "src/main/cpp/util/long_path.h"
#include "src/main/cpp/util/scoped_handle.h"
#include "src/main/cpp/util/strings.h"
#include "src/main/cpp/util/wide_buffer.h"

namespace zorvu::bridge {
namespace {

using WineGetUnixFileName = char*(__cdecl*)(const wchar_t*);

// Relative paths are resolved against the current directory, since the parent walk below needs a
// path that starts at a drive.
bool FullPath(const std::wstring& path, std::wstring* full) {
  // The verbatim form is already full; GetFullPathNameW would keep it anyway.
  if (mintu_util::HasFileNamespacePrefix(path)) {
    *full = path;
    return true;
  }
  DWORD error = 0;
  auto call = [&path](wchar_t* buffer, DWORD size) {
    return GetFullPathNameW(path.c_str(), size, buffer, nullptr);
  };
  return mintu_util::FillWideBuffer(call, full, &error);
}

}  // namespace

// Recurses towards the root until a mapping succeeds, then adds the names back on the way out. If
// only C:\work exists, C:\work\new\x.txt fails, C:\work\new maps because its parent exists, and
// "/x.txt" is appended to the result.
bool MapBelowExistingParent(const std::wstring& full_path, const HostPathFn& wine_paths,
                            std::string* host_path) {
  if (wine_paths(full_path, host_path)) return true;
  // Stop at the drive's root: a drive Wine does not know has no host place.
  const size_t root_separator =
      (mintu_util::HasFileNamespacePrefix(full_path) ? mintu_util::kLongPathPrefixLength : 0) + 2;
  size_t slash = full_path.find_last_of(L'\\');
  // In C:\x the root's separator is at index 2, or 2 past the verbatim prefix. A last separator
  // there means that only the root is left above the name.
  if (slash == std::wstring::npos || slash <= root_separator) return false;
  std::string parent;
  std::string name;
  if (!MapBelowExistingParent(full_path.substr(0, slash), wine_paths, &parent) ||
      !mintu_util::StrictWideToUtf8(full_path.substr(slash + 1), &name)) {
    return false;
  }
  // A mapped parent may already end in '/', and a second one must not be added.
  if (parent.empty() || parent.back() != '/') parent.push_back('/');
  *host_path = parent + name;
  return true;
}

HostPathFn FindWineHostPaths() {
  HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  // nullptr converts to an empty function, which callers test for before use.
  if (kernel32 == nullptr) return nullptr;
  FARPROC found = GetProcAddress(kernel32, "wine_get_unix_file_name");
  if (found == nullptr) return nullptr;
  // The step through void (*)() keeps compilers from warning about a cast between unlike function
  // types.
  auto get_unix_file_name =
      reinterpret_cast<WineGetUnixFileName>(reinterpret_cast<void (*)()>(found));
  HostPathFn wine_paths = [get_unix_file_name](const std::wstring& full_path,
                                               std::string* host_path) {
    // Wine allocates the result on the process heap.
    mintu_util::ScopedProcessHeapMemory mapped(get_unix_file_name(full_path.c_str()));
    if (!mapped.IsValid()) return false;
    host_path->assign(static_cast<const char*>(mapped.Get()));
    return true;
  };
  // The returned function holds its own copy of the inner mapping, so it stays usable after this
  // call ends.
  return [wine_paths](const std::wstring& windows_path, std::string* host_path) {
    std::wstring full;
    return FullPath(windows_path, &full) && MapBelowExistingParent(full, wine_paths, host_path);
  };
}

std::vector<std::string> DriveLinks(const HostPathFn& wine_paths) {
  std::vector<std::string> links;
  // Bit 0 stands for A:, bit 2 for C:. A failed call gives 0, and so no links.
  const DWORD drives = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    if ((drives & (1u << i)) == 0) continue;
    const wchar_t root[] = {static_cast<wchar_t>(L'A' + i), L':', L'\\', L'\0'};
    std::string mapped;
    if (!wine_paths(root, &mapped)) continue;
    while (!mapped.empty() && mapped.back() == '/') mapped.pop_back();
    // "/p/dosdevices/c:/" has become "/p/dosdevices/c:" by now. A root mapped without a final
    // colon needs no replacement and is left out.
    if (!mapped.empty() && mapped.back() == ':') links.push_back(mapped);
  }
  return links;
}

std::string WithRealDriveRoot(const std::string& host_path, const DriveRoots& roots) {
  for (const auto& root : roots) {
    const std::string& link = root.first;
    // The character after the link must be '/' or the end, so "/p/dosdevices/c:" matches
    // "/p/dosdevices/c:/x" but not "/p/dosdevices/c:x". The first matching link wins.
    if (host_path.compare(0, link.size(), link) == 0 &&
        (host_path.size() == link.size() || host_path[link.size()] == '/')) {
      return root.second + host_path.substr(link.size());
    }
  }
  return host_path;
}

// Both arguments are moved into the returned function, which therefore does not depend on the
// caller's objects.
HostPathFn ResolvingDriveRoots(HostPathFn wine_paths, DriveRoots roots) {
  return [wine_paths = std::move(wine_paths), roots = std::move(roots)](
             const std::wstring& windows_path, std::string* host_path) {
    std::string mapped;
    // Maps into a local string, so *host_path keeps its value when the mapping fails.
    if (!wine_paths(windows_path, &mapped)) return false;
    *host_path = WithRealDriveRoot(mapped, roots);
    return true;
  };
}

}  // namespace zorvu::bridge
