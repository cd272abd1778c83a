// Directory creation and traversal on real directories.
#include "src/main/cpp/util/file_windows.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "src/main/native/windows/junction.h"
#include "tests/support/test_support.h"

namespace mintu_util {
namespace {

using zorvu::testing::MakeDirs;
using zorvu::testing::PathExists;
using zorvu::testing::ProcessOptions;
using zorvu::testing::ProcessResult;
using zorvu::testing::RunChildCase;
using zorvu::testing::SystemText;
using zorvu::testing::TempDir;
using zorvu::testing::Utf8;
using zorvu::testing::Wide;
using zorvu::testing::WriteFileBytes;

// Made by scripts/wine-env up: a Linux symbolic link to a directory beside
// it, which Wine shows as a directory with the reparse-point attribute.
const std::wstring kReparseLink = L"D:\\reparse_link";
const std::wstring kReparseTarget = L"D:\\reparse_target";

// The prefix makes the system take the path literally, so callers pass an absolute path with
// backslashes and no dot segments. In return, paths beyond 260 characters can be checked too.
bool IsDirectoryAt(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW((L"\\\\?\\" + path).c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, so the directory bit alone would say yes for a
  // missing path.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The attributes are those of the link itself, not of its target. Tests that need a real reparse
// point ask this first and skip where the system shows none.
bool IsReparsePointAt(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

using Entries = std::vector<std::pair<std::wstring, bool>>;

// Keeps what the traversal reports, in order of arrival, so that a test can compare whole
// listings.
class RecordingConsumer : public DirectoryEntryConsumerW {
 public:
  void AcceptEntry(const std::wstring& path, bool is_directory) override {
    entries.emplace_back(path, is_directory);
  }
  Entries entries;
};

// Entries in the order the system gave them, and sorted for comparison.
Entries Sorted(Entries entries) {
  // Pairs compare by path first and then by flag, which makes the result independent of the order
  // in which the system lists a directory.
  std::sort(entries.begin(), entries.end());
  return entries;
}

// An empty result means either an empty directory or a path that could not be listed; the two look
// the same here.
Entries ListOf(const std::wstring& path) {
  RecordingConsumer consumer;
  ForEachDirectoryEntryW(path, &consumer);
  return consumer.entries;
}

// Lets a test pass one spelling and expect the other: the input has slashes, while the expected
// results keep their backslashes.
std::wstring ForwardSlashes(std::wstring path) {
  std::replace(path.begin(), path.end(), L'\\', L'/');
  return path;
}

// ---- MakeDirectoriesW ----

TEST(MakeDirectoriesWTest, CreatesEveryMissingParent) {
  // Only "a" exists beforehand, so a single call has to make both "b" and "c" below it.
  TempDir temp;
  MakeDirs(temp / L"a");
  EXPECT_TRUE(MakeDirectoriesW(ForwardSlashes(temp / L"a/b/c"), 0755));
  EXPECT_TRUE(IsDirectoryAt(temp / L"a\\b"));
  EXPECT_TRUE(IsDirectoryAt(temp / L"a\\b\\c"));
}

TEST(MakeDirectoriesWTest, LastMissingDirectoryIsMadeInLowerCaseAsNamed) {
  TempDir temp;
  EXPECT_TRUE(MakeDirectoriesW(temp / L"app.exe.j-abcdefghij", 0755));
  EXPECT_TRUE(IsDirectoryAt(temp / L"app.exe.j-abcdefghij"));
  // File lookup ignores case, so the check above would also pass for another spelling. The listing
  // gives the name as it is stored.
  EXPECT_EQ(zorvu::testing::NamesIn(temp.path()), std::vector<std::wstring>{L"app.exe.j-abcdefghij"});
  EXPECT_TRUE(MakeDirectoriesW(temp / L"app.exe.j-abcdefghij", 0755));
}

// A root cannot be created, so true has to come from its being there already. The lone backslash
// is the root of the current drive, and a link to a directory counts as a directory.
TEST(MakeDirectoriesWTest, ExistingDirectoriesAndRootsGiveTrue) {
  TempDir temp;
  for (const std::wstring& path :
       {temp.path(), temp.path() + L"\\", std::wstring(L"C:\\"), std::wstring(L"D:/"),
        std::wstring(L"\\"), L"\\\\?\\" + temp.path(), kReparseLink}) {
    SCOPED_TRACE(Utf8(path));
    EXPECT_TRUE(MakeDirectoriesW(path, 0755));
  }
}

TEST(MakeDirectoriesWTest, RelativePathIsCreatedUnderTheWorkingDirectory) {
  TempDir temp;
  wchar_t saved[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, saved), 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(temp.path().c_str()));
  // The dot segments are resolved before anything is made: x/./y/../z becomes x\z, so "y" must not
  // appear on disk.
  bool made = MakeDirectoriesW(L"x/./y/../z", 0755);
  // The working directory belongs to the whole process, and Windows does not remove a directory
  // that is in use as one. It is put back before the checks and before the temporary directory
  // goes out of scope.
  SetCurrentDirectoryW(saved);
  EXPECT_TRUE(made);
  EXPECT_TRUE(IsDirectoryAt(temp / L"x\\z"));
  EXPECT_FALSE(PathExists(temp / L"x\\y"));
}

TEST(MakeDirectoriesWTest, FileInTheWayGivesFalse) {
  TempDir temp;
  WriteFileBytes(temp / L"file", "x");
  EXPECT_FALSE(MakeDirectoriesW(temp / L"file", 0755));
  // A file as a parent blocks everything below it, and the failed call must leave nothing behind.
  EXPECT_FALSE(MakeDirectoriesW(temp / L"file\\sub\\deeper", 0755));
  EXPECT_FALSE(PathExists(temp / L"file\\sub"));
}

TEST(MakeDirectoriesWTest, MissingDriveGivesFalse) {
  // The test needs a drive letter without a volume, so it gives way where Q: is mounted.
  if (GetDriveTypeW(L"Q:\\") != DRIVE_NO_ROOT_DIR) GTEST_SKIP() << "drive Q: exists here";
  EXPECT_FALSE(MakeDirectoriesW(L"Q:\\a\\b", 0755));
}

// Windows needs the prefix beyond 260 characters; Wine does not, so this only
// shows that nothing in the way limits the length.
TEST(MakeDirectoriesWTest, LongPathsWork) {
  TempDir temp;
  // Each round adds 51 characters, a separator and 50 letters, so the path ends between 400 and
  // 450 while its single names stay short.
  std::wstring deep = temp.path();
  while (deep.size() < 400) deep += L"\\" + std::wstring(50, L'd');
  ASSERT_TRUE(MakeDirectoriesW(deep, 0755));
  EXPECT_TRUE(IsDirectoryAt(deep));
  EXPECT_TRUE(IsExistingDirectoryW(L"\\\\?\\" + deep));
  WriteFileBytes(deep + L"\\f.txt", "x");
  MakeDirs(deep + L"\\sub");
  // The reported paths are built from the path as it was passed, with no long-path prefix added
  // even at this length.
  EXPECT_EQ(Sorted(ListOf(deep)), (Entries{{deep + L"\\f.txt", false}, {deep + L"\\sub", true}}));
  std::vector<std::wstring> files;
  // Starting at the top makes the walk itself go down through all the long levels, not just list
  // the last one.
  CollectFilesUnderW(temp.path(), &files);
  EXPECT_EQ(files, std::vector<std::wstring>{deep + L"\\f.txt"});
}

TEST(MakeDirectoriesWTest, EmptyPathGivesFalse) { EXPECT_FALSE(MakeDirectoriesW(L"", 0755)); }

// The child makes the directories named by MKDIR_PATH and prints the result.
CHILD_CASE(MakeDirectoriesOfEnvironmentPath) {
  wchar_t path[1024];
  // On success the call returns the length without the terminator; for a value that does not fit
  // it returns the size needed. A count of 1024 or more therefore means that the buffer holds no
  // usable text, and the case falls back to the empty path. An empty variable gives 0 and the same
  // path.
  DWORD n = GetEnvironmentVariableW(L"MKDIR_PATH", path, 1024);
  std::fputs(MakeDirectoriesW(std::wstring(path, n < 1024 ? n : 0), 0755) ? "true" : "false",
             stdout);
}

// A separate process lets the test see all that the call writes to standard output and standard
// error. The path travels in an environment variable that the child case above reads.
ProcessResult MakeDirectoriesInChild(const std::wstring& path) {
  ProcessOptions options;
  options.env.emplace_back(L"MKDIR_PATH", path);
  return RunChildCase("MakeDirectoriesOfEnvironmentPath", options);
}

TEST(MakeDirectoriesWTest, EmptyPathPrintsNothing) {
  ProcessResult r = MakeDirectoriesInChild(L"");
  EXPECT_EQ(r.out, "false");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, zorvu::testing::kChildCaseReturned);
}

// A path without an absolute form, and the null device, which has no
// parent, cannot be made: false, and nothing is said.
TEST(MakeDirectoriesWTest, UnusablePathGivesFalse) {
  // The paths fail for different reasons: C:foo depends on the drive's own working directory, the
  // next is a network path, the third is a Unix path, and the last two name the null device.
  for (const std::wstring& path :
       {std::wstring(L"C:foo"), std::wstring(L"//server/share/x"), std::wstring(L"/usr/\u00e9"),
        std::wstring(L"NUL"), std::wstring(L"/dev/null")}) {
    SCOPED_TRACE(Utf8(path));
    ProcessResult r = MakeDirectoriesInChild(path);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "false");
    EXPECT_EQ(r.exit_code, zorvu::testing::kChildCaseReturned);
  }
}

// ---- IsExistingDirectoryW ----

TEST(IsExistingDirectoryWTest, Table) {
  TempDir temp;
  WriteFileBytes(temp / L"file", "x");
  const std::vector<std::pair<std::wstring, bool>> cases = {
      {temp.path(), true},     {L"\\\\?\\" + temp.path(), true}, {L"C:\\", true},
      {kReparseLink, true},  // followed to its target
      {temp / L"file", false}, {temp / L"missing", false},       {L"", false},
  };
  for (const auto& [path, expected] : cases) {
    EXPECT_EQ(IsExistingDirectoryW(path), expected) << Utf8(path);
  }
}

// ---- ForEachDirectoryEntryW ----

TEST(ForEachDirectoryEntryWTest, ReportsFilesAndDirectoriesButNotDotEntries) {
  TempDir temp;
  const std::wstring x = temp / L"x";
  WriteFileBytes(x + L"\\f", "x");
  MakeDirs(x + L"\\d");
  MakeDirs(x + L"\\d\\inner");  // one level only
  // Written in sorted order, because it is compared with a sorted listing. The paths are the same
  // for all spellings below: the prefix, the trailing separator and the detour through "d" must
  // not show in them.
  const Entries expected = {{x + L"\\d", true}, {x + L"\\f", false}};
  for (const std::wstring& path :
       {ForwardSlashes(x), x, x + L"\\", x + L"\\.\\d\\..", L"\\\\?\\" + x}) {
    SCOPED_TRACE(Utf8(path));
    EXPECT_EQ(Sorted(ListOf(path)), expected);
  }
}

TEST(ForEachDirectoryEntryWTest, DriveRootGivesSingleSeparatorPaths) {
  Entries entries = ListOf(L"D:\\");
  EXPECT_NE(std::find(entries.begin(), entries.end(), std::make_pair(kReparseTarget, true)),
            entries.end());
  for (const auto& entry : entries) {
    EXPECT_EQ(entry.first.substr(0, 3), L"D:\\");
    // The root already ends in a separator, so joining must not add another: D:\name, not
    // D:\\name.
    EXPECT_NE(entry.first[3], L'\\') << Utf8(entry.first);
  }
}

TEST(ForEachDirectoryEntryWTest, ReparsePointIsNoDirectory) {
  if (!IsReparsePointAt(kReparseLink)) {
    GTEST_SKIP() << "this Wine does not show the symbolic link " << Utf8(kReparseLink)
                 << " as a reparse point";
  }
  Entries entries = ListOf(L"D:/");
  // The system gives the link the directory attribute as well, yet the flag must be false. The
  // path must have a backslash although the root was passed as D:/.
  EXPECT_NE(std::find(entries.begin(), entries.end(), std::make_pair(kReparseLink, false)),
            entries.end());
}

TEST(ForEachDirectoryEntryWTest, NothingToListCallsNothing) {
  TempDir temp;
  WriteFileBytes(temp / L"file", "x");
  // A path that names a file must not report that file as its own entry.
  for (const std::wstring& path :
       {std::wstring(L""), std::wstring(L"NUL"), std::wstring(L"nul"), std::wstring(L"/dev/null"),
        temp / L"missing", temp / L"file", std::wstring(L"relative")}) {
    SCOPED_TRACE(Utf8(path));
    EXPECT_EQ(ListOf(path), Entries{});
  }
}

// Prints only the number of entries, so "0" on standard output shows that the call returned and
// listed nothing. An overlong variable is treated as the empty path, as in the case above.
CHILD_CASE(ListEnvironmentPath) {
  wchar_t path[1024];
  DWORD n = GetEnvironmentVariableW(L"LIST_PATH", path, 1024);
  std::printf("%zu", ListOf(std::wstring(path, n < 1024 ? n : 0)).size());
}

ProcessResult ListInChild(const std::wstring& path) {
  ProcessOptions options;
  options.env.emplace_back(L"LIST_PATH", path);
  return RunChildCase("ListEnvironmentPath", options);
}

TEST(ForEachDirectoryEntryWTest, MissingDirectoryPrintsNothing) {
  ProcessResult r = ListInChild(L"C:\\no\\such\\directory");
  EXPECT_EQ(r.out, "0");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, zorvu::testing::kChildCaseReturned);
}

// A path without a Windows form names no directory: nothing is listed and
// nothing is said.
TEST(ForEachDirectoryEntryWTest, UnusablePathListsNothing) {
  // The trailing slash in /dev/null/ stops it from naming the null device, which leaves an
  // ordinary Unix path.
  for (const std::wstring& path :
       {std::wstring(L"C:foo"), std::wstring(L"\\\\server\\share"), std::wstring(L"/dev/null/")}) {
    SCOPED_TRACE(Utf8(path));
    ProcessResult r = ListInChild(path);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "0");
    EXPECT_EQ(r.exit_code, zorvu::testing::kChildCaseReturned);
  }
}

// ---- CollectFilesUnderW ----

TEST(CollectFilesUnderWTest, ListsFilesDepthFirstAfterWhatTheListHeld) {
  TempDir temp;
  const std::wstring root = temp / L"tree";
  WriteFileBytes(root + L"\\top.txt", "x");
  WriteFileBytes(root + L"\\sub\\mid.txt", "x");
  WriteFileBytes(root + L"\\sub\\deeper\\low.txt", "x");
  MakeDirs(root + L"\\sub\\empty");
  // The entry put in beforehand shows that the walk appends to the list and does not clear it.
  std::vector<std::wstring> files = {L"kept"};
  CollectFilesUnderW(ForwardSlashes(root), &files);
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(files[0], L"kept");
  std::vector<std::wstring> found(files.begin() + 1, files.end());
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::wstring>{root + L"\\sub\\deeper\\low.txt",
                                              root + L"\\sub\\mid.txt", root + L"\\top.txt"}));
  // A subdirectory's files come together, where its entry was met.
  auto low = std::find(files.begin(), files.end(), root + L"\\sub\\deeper\\low.txt");
  auto mid = std::find(files.begin(), files.end(), root + L"\\sub\\mid.txt");
  // Three files follow "kept". Whether "sub" is met before or after top.txt, its two files are
  // neighbours; a walk that put off subdirectories could place top.txt between them and give a
  // distance of 2.
  EXPECT_EQ(std::abs(low - mid), 1);
}

TEST(CollectFilesUnderWTest, EmptyDirectoriesAddNothing) {
  TempDir temp;
  MakeDirs(temp / L"a\\b\\c");
  MakeDirs(temp / L"d");
  std::vector<std::wstring> files = {L"kept"};
  CollectFilesUnderW(temp.path(), &files);
  EXPECT_EQ(files, std::vector<std::wstring>{L"kept"});
}

// The walk lists a reparse point but never goes through it: the file in the
// target appears once, under the target's own name.
TEST(CollectFilesUnderWTest, DoesNotDescendIntoReparsePoints) {
  if (!IsReparsePointAt(kReparseLink)) {
    GTEST_SKIP() << "this Wine does not show the symbolic link " << Utf8(kReparseLink)
                 << " as a reparse point";
  }
  // The target directory is shared, unlike a TempDir, so the process id keeps test processes
  // running at the same time from using one name.
  const std::wstring name = L"walk-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
  WriteFileBytes(kReparseTarget + L"\\" + name, "x");
  // Without this check a broken link would also keep the file from being listed under the link,
  // and the last check would prove nothing.
  ASSERT_TRUE(PathExists(kReparseLink + L"\\" + name)) << "the link does not lead to its target";
  std::vector<std::wstring> files;
  CollectFilesUnderW(L"D:\\", &files);
  // The file lies outside any TempDir, so it is removed by hand. The names are already collected,
  // and removal comes before the checks.
  DeleteFileW((kReparseTarget + L"\\" + name).c_str());
  auto has = [&files](const std::wstring& p) {
    return std::find(files.begin(), files.end(), p) != files.end();
  };
  EXPECT_TRUE(has(kReparseLink));
  EXPECT_TRUE(has(kReparseTarget + L"\\" + name));
  EXPECT_FALSE(has(kReparseLink + L"\\" + name));
}

TEST(CollectFilesUnderWTest, JunctionIsListedNotEntered) {
  TempDir temp;
  WriteFileBytes(temp / L"target\\inside.txt", "x");
  MakeDirs(temp / L"walked");
  std::wstring error;
  zorvu::windows::JunctionResult made =
      zorvu::windows::CreateJunction(temp / L"walked\\j", temp / L"target", &error);
  if (made != zorvu::windows::JunctionResult::Ok || !IsReparsePointAt(temp / L"walked\\j")) {
    GTEST_SKIP() << "junctions cannot be made here (Wine has no FSCTL_SET_REPARSE_POINT); "
                 << "result " << static_cast<int>(made) << " " << Utf8(error);
  }
  // A junction to a directory is reported with a false flag, which matches the walk below: it
  // lists the junction itself and not inside.txt.
  EXPECT_EQ(ListOf(temp / L"walked"), (Entries{{temp / L"walked\\j", false}}));
  std::vector<std::wstring> files;
  CollectFilesUnderW(temp / L"walked", &files);
  EXPECT_EQ(files, std::vector<std::wstring>{temp / L"walked\\j"});
  // Creation, unlike the walk, follows the junction: it leads to an existing directory, so there
  // is nothing to make.
  EXPECT_TRUE(MakeDirectoriesW(temp / L"walked\\j", 0755));
  // This removes the junction itself and leaves the target and its file alone.
  RemoveDirectoryW((temp / L"walked\\j").c_str());
}

// ---- DescribeLastError ----

TEST(DescribeLastErrorTest, ZeroIsSuccess) {
  SetLastError(0);
  EXPECT_EQ(DescribeLastError(), "success");
}

TEST(DescribeLastErrorTest, KnownCodeCarriesTheSystemText) {
  // The text is fetched before the error code is set, because any system call in between could
  // replace the thread's last error.
  const std::string system_text = SystemText(ERROR_FILE_NOT_FOUND);
  ASSERT_FALSE(system_text.empty());
  SetLastError(ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DescribeLastError(), "(error: 2): " + system_text);
}

TEST(DescribeLastErrorTest, UnknownCodeShowsBothCodesInHex) {
  // Bit 29, 0x20000000, is reserved for application codes, so the system has no message for this
  // one. The 0x13d in the expected text is the error of the failed lookup itself, 317.
  SetLastError(0x20001234);  // a customer code: no system text
  EXPECT_EQ(DescribeLastError(), "(error: 0x20001234): <FormatMessageA failed: 0x13d>");
}

}  // namespace
}  // namespace mintu_util
