// Where a classpath jar's time goes, entry by entry, in process: each step
// the Java launcher takes for an entry (its Windows form, the comparable
// form, the path relative to the jar, the Class-Path spelling, the absolute
// form and the directory query, with other calls that give the query's
// answer: directory_queries.h), then the manifest, the archive and the
// write, over the entries of the start-up benchmark's classpath
// (classpath_layout.h). scripts/bench runs it after the start-up benchmark.
// Usage: classpath_jar_steps WORK_DIR [entries]   (the entries stay there)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/classpath_layout.h"
#include "bench/directory_queries.h"
#include "launcher/rules/classpath_manifest.h"
#include "launcher/execute/junction_directory.h"
#include "launcher/util/files.h"
#include "launcher/util/paths.h"
#include "src/main/cpp/text/ascii.h"
#include "src/main/cpp/util/file_windows.h"

namespace {

double Micros() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return 1e6 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The best of seven rounds: what the step costs when nothing else gets in
// its way. count 0: a step taken once a launch.
void Time(const char* name, size_t count, const std::function<void()>& step,
          const std::function<void()>& after = [] {}) {
  double best = 1e300;
  for (int round = 0; round < 7; ++round) {
    const double start = Micros();
    step();
    const double took = Micros() - start;
    after();
    if (took < best) best = took;
  }
  if (count == 0) {
    printf("  %-46s %9.0f us  once a launch\n", name, best);
  } else {
    printf("  %-46s %9.0f us  %6.2f us an entry\n", name, best, best / count);
  }
}

// Each other query of every entry, timed like the steps, and its answers
// against today's.
void TimeOtherQueries(const std::vector<std::wstring>& absolute) {
  using namespace directory_queries;
  const size_t count = absolute.size();
  std::vector<char> today(count);
  for (size_t i = 0; i < count; ++i) {
    today[i] = zorvu::launcher::IsDirectoryAtAbsolutePath(absolute[i]);
  }
  // The directories a query opens, it opens in each round, so that the
  // opens and closes count.
  const auto time_query = [&](const char* name,
                              const std::function<bool(size_t, OpenedDirectories*)>& query) {
    std::vector<char> answers(count);
    Time(name, count, [&] {
      OpenedDirectories opened;
      for (size_t i = 0; i < count; ++i) answers[i] = query(i, &opened);
    });
    size_t differing = 0;
    for (size_t i = 0; i < count; ++i) differing += answers[i] != today[i];
    if (differing != 0) printf("      %zu answers differ from GetFileAttributesW's\n", differing);
  };

  // The forms each call takes: \\?\ off, \??\ on, the part below the
  // entries' common ancestor, and each entry's parent and name.
  std::vector<std::wstring> win32(count), nt(count), below(count), parent(count), name(count);
  std::wstring ancestor = mintu_util::WindowsPathParent(absolute[0]);
  for (const std::wstring& path : absolute) {
    while (path.compare(0, ancestor.size() + 1, ancestor + L'\\') != 0) {
      ancestor = mintu_util::WindowsPathParent(ancestor);
    }
  }
  for (size_t i = 0; i < count; ++i) {
    win32[i] = absolute[i].substr(mintu_util::kLongPathPrefixLength);
    nt[i] = L"\\??\\" + win32[i];
    below[i] = absolute[i].substr(ancestor.size() + 1);
    parent[i] = mintu_util::WindowsPathParent(absolute[i]);
    name[i] = absolute[i].substr(parent[i].size() + 1);
  }
  const auto query_attributes = reinterpret_cast<QueryAttributes>(
      reinterpret_cast<void*>(NtFunction("NtQueryAttributesFile")));
  const auto query_directory =
      reinterpret_cast<QueryDirectory>(reinterpret_cast<void*>(NtFunction("NtQueryDirectoryFile")));

  time_query("  GetFileAttributesW without the \\\\?\\ prefix", [&](size_t i, OpenedDirectories*) {
    return IsDirectory(GetFileAttributesW(win32[i].c_str()));
  });
  time_query("  GetFileAttributesExW (GetFileExInfoStandard)",
             [&](size_t i, OpenedDirectories*) { return IsDirectoryEx(absolute[i]); });
  time_query("  NtQueryAttributesFile, \\??\\ path", [&](size_t i, OpenedDirectories*) {
    return IsDirectoryNt(query_attributes, nullptr, nt[i]);
  });
  // Wine 8 resolves a name below RootDirectory against the root, then
  // reads its attributes against the working directory: it reports files
  // and directories as missing, and the directories' answers differ.
  time_query("  the same, relative to the common ancestor",
             [&](size_t i, OpenedDirectories* opened) {
               return IsDirectoryNt(query_attributes, opened->Of(ancestor), below[i]);
             });
  time_query("  the same, relative to each parent (opened)",
             [&](size_t i, OpenedDirectories* opened) {
               return IsDirectoryNt(query_attributes, opened->Of(parent[i]), name[i]);
             });
  Time("    of that, opening and closing the parents", count, [&] {
    OpenedDirectories opened;
    for (size_t i = 0; i < count; ++i) opened.Of(parent[i]);
  });
  // A handle keeps its first name, so an entry that shares its parent
  // with an earlier one gets the earlier one's answer.
  time_query("  NtQueryDirectoryFile, the name in its parent",
             [&](size_t i, OpenedDirectories* opened) {
               return IsDirectoryListed(query_directory, opened->Of(parent[i]), name[i]);
             });
  time_query("  FindFirstFileExW of the entry's own name",
             [&](size_t i, OpenedDirectories*) { return IsDirectoryFound(absolute[i]); });
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: classpath_jar_steps WORK_DIR [entries]\n");
    return 2;
  }
  using namespace zorvu::launcher;
  const size_t count = argc > 2 ? static_cast<size_t>(_wtoi(argv[2])) : 5000;
  const std::wstring work = argv[1];
  const std::vector<std::wstring> entries = MakeClasspathEntries(work + L"\\cp", count);
  std::wstring jar_dir;
  Status failure;
  NormalizeForComparison(work, &jar_dir, &failure);
  std::vector<std::wstring> windows(count), comparable(count), relative(count), absolute(count);
  std::vector<std::string> escaped(count);

  printf("the classpath jar's steps, %zu entries, best of 7 rounds:\n", count);
  Time("Windows form (one conversion)", count, [&] {
    for (size_t i = 0; i < count; ++i) WindowsForm(entries[i], &windows[i], &failure);
  });
  Time("comparable form (ASCII lower case)", count, [&] {
    for (size_t i = 0; i < count; ++i) {
      comparable[i] = windows[i];
      zorvu::text::LowerAsciiInPlace(&comparable[i]);
    }
  });
  Time("relative to the jar's directory", count, [&] {
    for (size_t i = 0; i < count; ++i) RelativePathFrom(comparable[i], jar_dir, &relative[i], &failure);
  });
  Time("Class-Path spelling", count, [&] {
    for (size_t i = 0; i < count; ++i) escaped[i] = EscapeClasspathEntry(relative[i]);
  });
  Time("absolute form of the Windows form", count, [&] {
    for (size_t i = 0; i < count; ++i) absolute[i] = mintu_util::AbsoluteOfWindowsPath(windows[i]);
  });
  Time("directory query (GetFileAttributesW)", count, [&] {
    for (size_t i = 0; i < count; ++i) IsDirectoryAtAbsolutePath(absolute[i]);
  });
  Time("  the same query of one path, again and again", count, [&] {
    for (size_t i = 0; i < count; ++i) IsDirectoryAtAbsolutePath(absolute[0]);
  });
  TimeOtherQueries(absolute);
  // Listing a directory once for the entries it holds, in place of a query
  // an entry: the distinct directories of the entries, each listed whole.
  std::vector<std::wstring> dirs;
  for (const std::wstring& path : absolute) {
    const std::wstring dir = path.substr(0, path.find_last_of(L'\\'));
    if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
  }
  Time("  instead, listing each entry's directory once", count, [&] {
    for (const std::wstring& dir : dirs) {
      WIN32_FIND_DATAW found;
      HANDLE search = FindFirstFileExW((dir + L"\\*").c_str(), FindExInfoBasic, &found,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
      if (search == INVALID_HANDLE_VALUE) continue;
      while (FindNextFileW(search, &found)) {
      }
      FindClose(search);
    }
  });
  Time("  the whole conversion again (before: twice)", count, [&] {
    for (const std::wstring& entry : entries) AbsoluteWindowsPath(entry, &failure);
  });
  std::string attribute = "Class-Path:";
  for (const std::string& value : escaped) attribute += ' ' + value;
  std::string manifest, jar;
  Time("manifest text", count, [&] { manifest = ManifestText(attribute); });
  Time("archive with CRC-32", count, [&] { jar = ManifestOnlyJar(manifest); });
  const std::wstring jar_path = work + L"\\steps.jar";
  Time("write", count, [&] { WriteNewFile(jar_path, jar); });
  DeleteFileW(jar_path.c_str());

  // Named as the launcher names it: lower case, beside the launcher.
  std::wstring junction_dir;
  NormalizeForComparison(work + L"\\app.exe.j-abcdefghij", &junction_dir, &failure);
  Time("junction directory: an old one looked for", 0,
       [&] { RemoveJunctionDirectory(junction_dir); });
  const std::wstring junction_absolute = mintu_util::AbsoluteOfWindowsPath(junction_dir);
  Time("junction directory: made", 0,
       [&] { CreateDirectoryW(junction_absolute.c_str(), nullptr); },
       [&] { RemoveDirectoryW(junction_absolute.c_str()); });
  Time("  made by the walk of MakeDirectoriesW", 0,
       [&] { mintu_util::MakeDirectoriesW(junction_dir, 0755); },
       [&] { RemoveDirectoryW(junction_absolute.c_str()); });
  Time("junction directory: removed, empty", 0, [&] { RemoveJunctionDirectory(junction_dir); },
       [&] { CreateDirectoryW(junction_absolute.c_str(), nullptr); });
  RemoveJunctionDirectory(junction_dir);
  return 0;
}
