// The classpath jar: java 8 and older read no argument files, so an over-long
// classpath moves into the Class-Path attribute of a jar that holds only its
// manifest. Class-Path entries are URLs relative to the jar's directory; a
// directory on another drive is reached through a junction beside the
// launcher.
#include "launcher/rules/classpath_manifest.h"

#include <string>
#include <utility>
#include <vector>

#include "launcher/plan/java_launcher.h"
#include "launcher/util/files.h"
#include "launcher/util/paths.h"
#include "src/main/cpp/text/ascii.h"
#include "src/main/cpp/text/decimal.h"
#include "src/main/cpp/util/file_windows.h"

namespace zorvu::launcher {
namespace {

// One helper for the three joins, for size (docs/size.md).
std::wstring JoinWithBackslash(const std::wstring& dir, const std::wstring& name) {
  std::wstring path = dir;
  path += L'\\';
  path += name;
  return path;
}

bool OnSameDrive(const std::wstring& a, const std::wstring& b) {
  return !a.empty() && !b.empty() && a[0] == b[0];
}

// The junctions of one classpath jar, one per target directory, numbered
// from 0 in the order their targets first appear.
class JunctionSet {
 public:
  // dir outlives the set.
  explicit JunctionSet(JunctionDirectory* dir) : dir(dir) {}

  // The junction that will lead to target.
  const std::wstring& JunctionTo(const std::wstring& target) {
    for (size_t i = 0; i < dir->targets.size(); ++i) {
      if (dir->targets[i] == target) return dir->junctions[i];
    }
    std::wstring junction = dir->path;
    junction += L'\\';
    text::AppendDecimal(dir->junctions.size(), &junction);
    dir->targets.push_back(target);
    dir->junctions.push_back(junction);  // one growth path (docs/size.md)
    return dir->junctions.back();
  }

 private:
  JunctionDirectory* dir;
};

// An absolute entry in its Windows form, made relative to jar_dir, through a
// junction when it lies on another drive.
bool RelativeToJarDir(const std::wstring& windows, const std::wstring& jar_dir,
                      JunctionSet* junctions, std::wstring* relative, Status* reason) {
  std::wstring path = windows;
  // The comparable form, as NormalizeForComparison makes it.
  text::LowerAsciiInPlace(&path);
  if (!OnSameDrive(path, jar_dir)) {
    path = JoinWithBackslash(junctions->JunctionTo(PathWithoutLastComponent(path)),
                             LastPathComponent(path));
  }
  return RelativePathFrom(path, jar_dir, relative, reason);
}

// One entry as the Class-Path attribute spells it, appended to *attribute
// after a space; false, with the reason, when an absolute entry has no such
// spelling.
bool AppendClasspathValue(const std::wstring& entry, const std::wstring& jar_dir,
                          JunctionSet* junctions, std::string* attribute, Status* reason) {
  // One call of the escape, for size (docs/size.md).
  const bool absolute = mintu_util::IsAbsolutePathW(entry);
  // One conversion serves the comparable form and the directory query: the
  // system's query is most of an entry's cost, the conversion the most of
  // the rest.
  std::wstring windows, relative;
  if (absolute && !(WindowsForm(entry, &windows, reason) &&
                    RelativeToJarDir(windows, jar_dir, junctions, &relative, reason))) {
    return false;
  }
  const std::string value = EscapeClasspathEntry(absolute ? relative : entry);
  *attribute += ' ';
  *attribute += absolute && IsDirectoryAtAbsolutePath(mintu_util::AbsoluteOfWindowsPath(windows))
                    ? AsDirectoryEntry(value)
                    : value;
  return true;
}

}  // namespace

std::wstring JavaBinaryLauncher::CreateClasspathJar(const std::wstring& classpath,
                                                    LaunchFiles* files) {
  const std::wstring jar_dir = GetManifestJarDir(own_stem);
  if (Failed()) return jar_dir;
  std::string attribute = "Class-Path:";
  // Made, with its junctions, by the executor, which removes one of the same
  // name first.
  JunctionDirectory junctions;
  junctions.path = GetJunctionBaseDir();
  if (Failed()) return jar_dir;
  junctions.unmade_format = "CreateClasspathJar failed: %ls";
  JunctionSet set(&junctions);
  for (const std::wstring& entry : SplitList(classpath, L';')) {
    if (!AppendClasspathValue(entry, jar_dir, &set, &attribute, FailureSlot())) {
      AppendReport(FailureSlot(), "CreateClasspathJar failed");
      return jar_dir;
    }
  }

  const std::wstring jar_path = RunFilePath(L"-classpath.jar");
  files->junction_directory = std::move(junctions);
  // Written through the long-path form, as the flag file is.
  files->to_write.push_back(
      {jar_path, ManifestOnlyJar(ManifestText(attribute)), "Couldn't create classpath jar: %ls"});
  return jar_path;
}

std::wstring JavaBinaryLauncher::GetManifestJarDir(const std::wstring& path) const {
  // Without a separator, npos + 1 is 0 and the directory is empty.
  std::wstring dir = path.substr(0, path.find_last_of(L"/\\") + 1);
  // A launcher in a drive root: "C:" alone would be relative to that drive's
  // working directory, so the root keeps its separator.
  if (!dir.empty() && !mintu_util::IsRootPathW(dir)) dir.pop_back();
  if (!mintu_util::IsAbsolutePathW(path)) dir = JoinWithBackslash(WorkingDirectory(), dir);
  std::wstring normalized;
  if (!NormalizeForComparison(dir, &normalized, FailureSlot())) {
    AppendReport(FailureSlot(), "GetManifestJarDir Failed");
  }
  return normalized;
}

std::wstring JavaBinaryLauncher::GetJunctionBaseDir() const {
  std::wstring path = EnsureExeSuffix(GetOwnPath());
  path += L".j-";
  path += RunId();
  std::wstring normalized;
  if (!Failed() && !NormalizeForComparison(path, &normalized, FailureSlot())) {
    AppendReport(FailureSlot(), "Failed to get normalized junction base directory.");
  }
  return normalized;
}

}  // namespace zorvu::launcher
