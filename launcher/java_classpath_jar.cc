// The classpath jar: java 8 and older read no argument files, so an over-long
// classpath moves into the Class-Path attribute of a jar that holds only its
// manifest. Class-Path entries are URLs relative to the jar's directory; a
// directory on another drive is reached through a junction beside the
// launcher.
#include "launcher/classpath_manifest.h"

#include "launcher/platform/windows.h"

#include <string>
#include <utility>
#include <vector>

#include "launcher/console_events.h"
#include "launcher/java_launcher.h"
#include "launcher/junction_directory.h"
#include "launcher/pending_removals.h"
#include "launcher/util/error_reporting.h"
#include "launcher/util/files.h"
#include "launcher/util/paths.h"
#include "src/main/cpp/text/ascii.h"
#include "src/main/cpp/text/decimal.h"
#include "src/main/cpp/util/file_windows.h"
#include "src/main/native/windows/junction.h"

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

// The junctions of one CreateClasspathJar call, one per target directory,
// numbered from 0 in the order their targets first appear.
class JunctionSet {
 public:
  // junction_dir outlives the set.
  explicit JunctionSet(const std::wstring& junction_dir) : junction_dir(junction_dir) {}

  // The junction that leads to target, made on first use; ends the run when
  // it cannot be made.
  const std::wstring& JunctionTo(const std::wstring& target) {
    for (size_t i = 0; i < targets.size(); ++i) {
      if (targets[i] == target) return paths[i];
    }
    std::wstring junction = junction_dir;
    junction += L'\\';
    text::AppendDecimal(paths.size(), &junction);
    std::wstring error;
    if (windows::CreateJunction(junction, target, &error) != windows::JunctionResult::Ok) {
      ReportErrorAndExit("CreateClasspathJar failed: %ls", error.c_str());
    }
    targets.push_back(target);
    paths.push_back(std::move(junction));
    return paths.back();
  }

 private:
  const std::wstring& junction_dir;
  // Few: one per directory on another drive than the jar. The junction
  // paths[i] leads to targets[i]; two vectors of strings need no vector code
  // of their own.
  std::vector<std::wstring> targets;
  std::vector<std::wstring> paths;
};

// An absolute entry in its Windows form, made relative to jar_dir, through a
// junction when it lies on another drive.
std::wstring RelativeToJarDir(const std::wstring& windows, const std::wstring& jar_dir,
                              JunctionSet* junctions) {
  std::wstring path = windows;
  // The comparable form, as NormalizeForComparison makes it.
  text::LowerAsciiInPlace(&path);
  if (!OnSameDrive(path, jar_dir)) {
    path = JoinWithBackslash(junctions->JunctionTo(PathWithoutLastComponent(path)),
                             LastPathComponent(path));
  }
  std::wstring relative;
  if (!RelativePathFrom(path, jar_dir, &relative)) {
    ReportErrorAndExit("CreateClasspathJar failed");
  }
  return relative;
}

// One entry as the Class-Path attribute spells it.
std::string ClasspathValue(const std::wstring& entry, const std::wstring& jar_dir,
                           JunctionSet* junctions) {
  // One call of the escape, for size (docs/size.md).
  const bool absolute = mintu_util::IsAbsolutePathW(entry);
  // One conversion serves the comparable form and the directory query: the
  // system's query is most of an entry's cost, the conversion the most of
  // the rest.
  std::wstring windows, relative;
  if (absolute) {
    if (!WindowsFormOrReport(entry, &windows)) ReportErrorAndExit("CreateClasspathJar failed");
    relative = RelativeToJarDir(windows, jar_dir, junctions);
  }
  const std::string value = EscapeClasspathEntry(absolute ? relative : entry);
  return absolute && IsDirectoryAtAbsolutePath(mintu_util::AbsoluteOfWindowsPath(windows))
             ? AsDirectoryEntry(value)
             : value;
}

}  // namespace

std::wstring JavaBinaryLauncher::CreateClasspathJar(const std::wstring& classpath,
                                                    LaunchFiles* files) {
  // The junctions and the jar come before java's start; an event while they
  // are made must not end the launcher and leave them.
  WatchConsoleEvents();
  const std::wstring jar_dir = GetManifestJarDir(own_stem);
  std::string attribute = "Class-Path:";

  const std::wstring junction_dir = GetJunctionBaseDir();
  RemoveJunctionDirectory(junction_dir);
  PendJunctionDirectoryRemoval(junction_dir);
  // A directory that cannot be made shows when a junction inside it fails.
  // Its parent is the launcher's own directory, so one call makes it; the
  // walk, which first asks after it and its parent, is left for when that
  // call fails, and then answers as it would have without it.
  if (!CreateDirectoryW(mintu_util::AbsoluteOfWindowsPath(junction_dir).c_str(), nullptr)) {
    mintu_util::MakeDirectoriesW(junction_dir, 0755);
  }
  JunctionSet junctions(junction_dir);
  for (const std::wstring& entry : SplitList(classpath, L';')) {
    attribute += ' ';
    attribute += ClasspathValue(entry, jar_dir, &junctions);
  }

  const std::wstring jar_path = RunFilePath(L"-classpath.jar");
  // A write that fails part way may leave a partial jar: the exit removes it
  // with the junction directory.
  PendFileRemoval(jar_path);
  std::wstring written = jar_path;
  mintu_util::PrefixLongPathW(&written);
  if (!WriteNewFile(written, ManifestOnlyJar(ManifestText(attribute)))) {
    ReportErrorAndExit("Couldn't create classpath jar: %ls", jar_path.c_str());
  }
  files->to_remove.push_back(jar_path);
  files->junction_directories_to_remove.push_back(junction_dir);
  return jar_path;
}

std::wstring JavaBinaryLauncher::GetManifestJarDir(const std::wstring& path) const {
  // Without a separator, npos + 1 is 0 and the directory is empty.
  std::wstring dir = path.substr(0, path.find_last_of(L"/\\") + 1);
  // A launcher in a drive root: "C:" alone would be relative to that drive's
  // working directory, so the root keeps its separator.
  if (!dir.empty() && !mintu_util::IsRootPathW(dir)) dir.pop_back();
  if (!mintu_util::IsAbsolutePathW(path))
    dir = JoinWithBackslash(mintu_util::WorkingDirectoryW(), dir);
  std::wstring normalized;
  if (!NormalizeForComparison(dir, &normalized)) ReportErrorAndExit("GetManifestJarDir Failed");
  return normalized;
}

std::wstring JavaBinaryLauncher::GetJunctionBaseDir() const {
  std::wstring path = EnsureExeSuffix(GetOwnPath());
  path += L".j-";
  path += RunId();
  std::wstring normalized;
  if (!NormalizeForComparison(path, &normalized)) {
    ReportErrorAndExit("Failed to get normalized junction base directory.");
  }
  return normalized;
}

}  // namespace zorvu::launcher
