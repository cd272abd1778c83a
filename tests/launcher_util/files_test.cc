// File-system tests and removals: the path each hands to the system, how
// attributes are read, real files past 260 characters, and the fatal report
// for a path that cannot be made absolute.
#include "launcher/util/files.h"

#include <windows.h>

#include <cwctype>
#include <ostream>
#include <string>

#include "gtest/gtest.h"
#include "launcher/util/files_internal.h"
#include "src/main/native/windows/junction.h"
#include "tests/support/test_support.h"

namespace zorvu::launcher {
namespace {

using zorvu::testing::MakeDirs;
using zorvu::testing::PathExists;
using zorvu::testing::ProcessResult;
using zorvu::testing::RunChildCase;
using zorvu::testing::TempDir;
using zorvu::testing::WriteFileBytes;

// ---- The call each operation makes, seen through recording stand-ins ----

std::wstring seen_path;
// The answer RecordAttributes gives, shared by the tests in this file. A test that cares about the
// result sets it first.
DWORD attributes_to_answer = INVALID_FILE_ATTRIBUTES;
constexpr DWORD kRemovalError = 1234;

DWORD WINAPI RecordAttributes(LPCWSTR path) {
  seen_path = path;
  return attributes_to_answer;
}

// Fails on purpose: the tests can then check that the error set here is still there when the
// caller gets control back.
BOOL WINAPI RecordFailedRemoval(LPCWSTR path) {
  seen_path = path;
  SetLastError(kRemovalError);
  return FALSE;
}

// The working directory in the form expected at the front of a relative path: in lower case and
// without a closing backslash, so C:\Work becomes c:\work.
std::wstring LowerWorkingDirectory() {
  wchar_t buffer[MAX_PATH];
  const DWORD n = GetCurrentDirectoryW(MAX_PATH, buffer);
  std::wstring cwd(buffer, n);
  for (wchar_t& c : cwd) c = static_cast<wchar_t>(std::towlower(c));
  if (cwd.size() > 3 && cwd.back() == L'\\') cwd.pop_back();
  return cwd;
}

// A path as a caller gives it and the path that must reach the system.
struct HandOverCase {
  const char* name;
  std::wstring input;
  std::wstring expected;  // empty: the working directory's form of input
};
void PrintTo(const HandOverCase& c, std::ostream* os) { *os << c.name; }

class FileHelpersHandOver : public ::testing::TestWithParam<HandOverCase> {
 protected:
  // Works the answer out at run time for relative input, because the working directory is not
  // known beforehand. In c:\work, sub\x.txt gives \\?\c:\work\sub\x.txt.
  std::wstring Expected() const {
    const HandOverCase& c = GetParam();
    return c.expected.empty() ? L"\\\\?\\" + LowerWorkingDirectory() + L"\\" + c.input : c.expected;
  }
};

TEST_P(FileHelpersHandOver, EveryOperationPassesThePrefixedAbsolutePath) {
  const wchar_t* input = GetParam().input.c_str();

  // Cleared before every operation, so that a path left by the one before cannot make a missing
  // call look right.
  seen_path.clear();
  internal::IsDirectoryWith(input, RecordAttributes);
  EXPECT_EQ(seen_path, Expected()) << "IsDirectoryOnDisk";

  seen_path.clear();
  internal::IsFileWith(input, RecordAttributes);
  EXPECT_EQ(seen_path, Expected()) << "IsFileOnDisk";

  seen_path.clear();
  // Starts from a known value, so the code checked below must have been set during the call. It is
  // read before anything else that could change it, and it also shows that RemoveWith does not
  // disturb the error after the removal fails.
  SetLastError(0);
  EXPECT_FALSE(internal::RemoveWith(input, RecordFailedRemoval));
  EXPECT_EQ(GetLastError(), kRemovalError) << "the removal's own error";
  EXPECT_EQ(seen_path, Expected()) << "removals";
}

// Short enough to be a legal file name. Three of them below "C:\" make 3 + 120 + 1 + 120 + 1 + 120
// = 365 characters, well past 260.
const std::wstring kLongName(120, L'n');

INSTANTIATE_TEST_SUITE_P(
    Cases, FileHelpersHandOver,
    ::testing::Values(
        HandOverCase{"Relative", L"sub\\x.txt", L""},
        HandOverCase{"ForwardSlashesAndDots", L"C:/A/./b/../C", L"\\\\?\\C:\\A\\C"},
        HandOverCase{"Prefixed", L"\\\\?\\C:\\A\\.\\B", L"\\\\?\\C:\\A\\B"},
        HandOverCase{"NullDevice", L"nul", L"NUL"},
        HandOverCase{"LongerThan260", L"C:\\" + kLongName + L"\\" + kLongName + L"\\" + kLongName,
                     L"\\\\?\\C:\\" + kLongName + L"\\" + kLongName + L"\\" + kLongName}),
    [](const ::testing::TestParamInfo<HandOverCase>& info) {
      return std::string(info.param.name);
    });

// ---- How attributes are read ----

struct AttributesCase {
  const char* name;
  DWORD attributes;
  bool is_directory;
  bool is_file;
};
void PrintTo(const AttributesCase& c, std::ostream* os) { *os << c.name; }

class FileHelpersAttributes : public ::testing::TestWithParam<AttributesCase> {};

// Both questions are put to the same attributes, so no answer can make a path a file and a
// directory at once.
TEST_P(FileHelpersAttributes, DecideDirectoryAndFile) {
  attributes_to_answer = GetParam().attributes;
  EXPECT_EQ(internal::IsDirectoryWith(L"C:\\x", RecordAttributes), GetParam().is_directory);
  EXPECT_EQ(internal::IsFileWith(L"C:\\x", RecordAttributes), GetParam().is_file);
}

// INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so it must be ruled out
// before any bit is tested. Whatever exists without the directory bit counts as a file;
// FILE_ATTRIBUTE_NORMAL is not required, as the read-only archive case shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileHelpersAttributes,
    ::testing::Values(AttributesCase{"Missing", INVALID_FILE_ATTRIBUTES, false, false},
                      AttributesCase{"Directory", FILE_ATTRIBUTE_DIRECTORY, true, false},
                      // A junction, whatever became of its target.
                      AttributesCase{"Junction",
                                     FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT, true,
                                     false},
                      AttributesCase{"NormalFile", FILE_ATTRIBUTE_NORMAL, false, true},
                      AttributesCase{"ReadOnlyArchive",
                                     FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, false,
                                     true}),
    [](const ::testing::TestParamInfo<AttributesCase>& info) {
      return std::string(info.param.name);
    });

// ---- Real files ----

TEST(FileHelpersOnDisk, TellFilesFromDirectories) {
  TempDir dir;
  WriteFileBytes(dir / L"file.txt", "x");
  MakeDirs(dir / L"sub");
  EXPECT_TRUE(IsFileOnDisk((dir / L"file.txt").c_str()));
  EXPECT_FALSE(IsDirectoryOnDisk((dir / L"file.txt").c_str()));
  EXPECT_TRUE(IsDirectoryOnDisk((dir / L"sub").c_str()));
  EXPECT_FALSE(IsFileOnDisk((dir / L"sub").c_str()));
  EXPECT_FALSE(IsFileOnDisk((dir / L"missing").c_str()));
  EXPECT_FALSE(IsDirectoryOnDisk((dir / L"missing").c_str()));
}

TEST(FileHelpersOnDisk, WorkPastTwoHundredSixtyCharacters) {
  TempDir dir;
  const std::wstring component(80, L'd');
  // Three names of 80 characters and two separators are 242 characters, before the temporary
  // directory's own path is counted.
  const std::wstring deep = dir / (component + L"\\" + component + L"\\" + component);
  const std::wstring file = deep + L"\\file.txt";
  // Guards the point of the test: with a shorter path it would pass without trying anything long.
  ASSERT_GT(file.size(), 260u);
  WriteFileBytes(file, "x");

  EXPECT_TRUE(IsDirectoryOnDisk(deep.c_str()));
  EXPECT_TRUE(IsFileOnDisk(file.c_str()));
  // The file has to go first, because a directory can only be removed when it is empty.
  EXPECT_TRUE(RemoveFileAt(file.c_str()));
  EXPECT_FALSE(PathExists(file));
  EXPECT_TRUE(RemoveDirectoryAt(deep.c_str()));
  EXPECT_FALSE(PathExists(deep));
}

TEST(FileHelpersOnDisk, FailedRemovalsLeaveTheSystemError) {
  TempDir dir;
  // Puts a file inside "full", which is what makes the directory's removal fail below.
  WriteFileBytes(dir / L"full\\file.txt", "x");

  SetLastError(0);
  EXPECT_FALSE(RemoveFileAt((dir / L"a-missing-file-with-a-long-name.txt").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  SetLastError(0);
  EXPECT_FALSE(RemoveDirectoryAt((dir / L"full").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  // The failed removal must not have emptied the directory on the way.
  EXPECT_TRUE(PathExists(dir / L"full\\file.txt"));
}

TEST(FileHelpersOnDisk, ReparsePointToADirectoryIsADirectory) {
  // The test bed's D: drive holds a Linux symbolic link, which Wine shows as a
  // directory reparse point.
  const wchar_t* link = L"D:\\reparse_link";
  const DWORD attributes = GetFileAttributesW(link);
  // The invalid value must be checked first, since all its bits are set and the reparse flag would
  // seem to be there.
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    GTEST_SKIP() << "no directory reparse point at D:\\reparse_link on this machine";
  }
  EXPECT_TRUE(IsDirectoryOnDisk(link));
  EXPECT_FALSE(IsFileOnDisk(link));
}

constexpr char kNoJunctions[] =
    "junctions cannot be made here (Wine fails FSCTL_SET_REPARSE_POINT with "
    "ERROR_NOT_SUPPORTED)";

// Reports success only when a reparse point is really found at the name, so a test does not run on
// an ordinary directory by mistake. Callers skip their test on false.
bool MadeJunction(const std::wstring& name, const std::wstring& target) {
  std::wstring error;
  if (zorvu::windows::CreateJunction(name, target, &error) != zorvu::windows::JunctionResult::Ok) {
    return false;
  }
  const DWORD attributes = GetFileAttributesW(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

TEST(FileHelpersOnDisk, JunctionWithoutTargetIsStillADirectoryAndRemovable) {
  TempDir dir;
  MakeDirs(dir / L"target");
  if (!MadeJunction(dir / L"junction", dir / L"target")) GTEST_SKIP() << kNoJunctions;
  // Leaves the junction pointing at nothing. From here on, the answers must come from the
  // junction's own attributes, because there is no target left to look at.
  ASSERT_TRUE(RemoveDirectoryAt((dir / L"target").c_str()));

  EXPECT_TRUE(IsDirectoryOnDisk((dir / L"junction").c_str()));
  EXPECT_FALSE(IsFileOnDisk((dir / L"junction").c_str()));
  EXPECT_TRUE(RemoveDirectoryAt((dir / L"junction").c_str()));
  EXPECT_FALSE(PathExists(dir / L"junction"));
}

TEST(FileHelpersOnDisk, RemovingAJunctionLeavesItsTarget) {
  TempDir dir;
  // The file makes a removal that followed the junction visible: it would either fail on a
  // directory that is not empty or lose kept.txt.
  WriteFileBytes(dir / L"target\\kept.txt", "x");
  if (!MadeJunction(dir / L"junction", dir / L"target")) GTEST_SKIP() << kNoJunctions;
  EXPECT_TRUE(RemoveDirectoryAt((dir / L"junction").c_str()));
  EXPECT_FALSE(PathExists(dir / L"junction"));
  EXPECT_TRUE(PathExists(dir / L"target\\kept.txt"));
}

// ---- A path that cannot be made absolute ----

// Nothing is at it and nothing can be removed there; the launcher's own
// paths always have the form, and the search that takes outside paths
// reports them (the executor's tests).
TEST(FileHelpersUnconvertible, NothingThereAndNothingRemoved) {
  // Four forms without a plain drive-and-root start: a share with forward slashes, a path relative
  // to a drive's current directory, a rooted path with no drive, and a share with backslashes.
  for (const wchar_t* path : {L"//server/share/x", L"C:foo", L"/usr/bin/x", L"\\\\server\\share"}) {
    SCOPED_TRACE(zorvu::testing::Utf8(path));
    EXPECT_FALSE(IsFileOnDisk(path));
    EXPECT_FALSE(IsDirectoryOnDisk(path));
    // Reset before each removal, so that the second check cannot pass on the error left by the
    // first.
    SetLastError(0);
    EXPECT_FALSE(RemoveFileAt(path));
    // The refusal sets an error code of its own, so a caller that reports the last error after a
    // failed removal has a reason to show.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_PATHNAME));
    SetLastError(0);
    EXPECT_FALSE(RemoveDirectoryAt(path));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_PATHNAME));
  }
}

}  // namespace
}  // namespace zorvu::launcher
