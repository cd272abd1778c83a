// Long path expansion: the exact path handed to GetLongPathNameW and the
// buffer dance (through a stand-in for the system function), then the real
// function on real files.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "src/main/native/windows/file.h"
#include "src/main/native/windows/system_calls.h"
#include "tests/support/test_support.h"

namespace zorvu::windows {
namespace {

using zorvu::testing::MakeDirs;
using zorvu::testing::TempDir;

// Checks how a path is validated, prefixed and expanded, and how the result buffer is sized,
// replaced or withheld. LongPathFakeTest passes FakeGetLongPathName to GetLongPathWith; the fake
// plays back scripted answers and records each path and buffer size, so a test can check the exact
// sequence of calls. LongPathTest calls GetLongPath on real files and skips where the system does
// not expand prefixed paths. In both, an empty return value means success and any other value is
// the error text.
const std::wstring kText = L"ERROR: src/main/native/windows/file";

// Answers of the stand-in GetLongPathNameW, one per call (the last repeats):
// either a long form or a failure with an error code.
struct Answer {
  std::wstring long_form;
  // Nonzero makes the call fail with this code, and long_form is then ignored.
  DWORD error = 0;
};

// Script and record of one test. The number of recorded paths doubles as the index of the next
// answer, so clearing the record also restarts the script.
struct FakeLongPathName {
  std::vector<Answer> answers;
  std::vector<std::wstring> paths;  // every path handed over
  std::vector<DWORD> sizes;         // every buffer size handed over
};

// The system function's signature has no room for a context argument, so the fake finds its state
// here. It is set only while a LongPathFakeTest runs, and calling the fake at other times would
// dereference null.
FakeLongPathName* fake = nullptr;

// Follows the contract of the real function: 0 with a last error on failure, the needed size
// including the NUL when the buffer is too small, and the length without the NUL on success. A
// form of 20 characters gives 21 for size 0, then 20 for size 21.
DWORD WINAPI FakeGetLongPathName(LPCWSTR path, LPWSTR buffer, DWORD size) {
  const size_t call = fake->paths.size();
  fake->paths.push_back(path);
  fake->sizes.push_back(size);
  // At least one answer must be scripted before a call gets here, because size() - 1 would wrap
  // around for an empty list.
  const Answer& answer =
      fake->answers[call < fake->answers.size() ? call : fake->answers.size() - 1];
  if (answer.error != 0) {
    SetLastError(answer.error);
    return 0;
  }
  const DWORD length = static_cast<DWORD>(answer.long_form.size());
  // A size equal to the length is still too small, as the NUL needs a place too.
  if (buffer == nullptr || size <= length) return length + 1;
  answer.long_form.copy(buffer, length);
  buffer[length] = L'\0';
  return length;
}

class LongPathFakeTest : public ::testing::Test {
 protected:
  // The pointer stays valid when a test assigns a new value to system, since the object itself
  // stays in place.
  void SetUp() override { fake = &system; }
  void TearDown() override { fake = nullptr; }
  std::wstring Run(const wchar_t* path) {
    return GetLongPathWith(&FakeGetLongPathName, path, &result);
  }

  FakeLongPathName system;
  // Kept between runs, so a test can place a buffer here first and see whether it is replaced or
  // left alone.
  std::unique_ptr<wchar_t[]> result;
};

TEST_F(LongPathFakeTest, HandsThePrefixedPathToTheSystem) {
  // Each pair holds the path passed in and the path the system must receive. The prefix is added
  // only to the plain drive path; the two forms that already carry one stay as they are.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"C:\\PROG~FBU\\a", L"\\\\?\\C:\\PROG~FBU\\a"},
      {L"\\\\?\\C:\\PROG~FBU", L"\\\\?\\C:\\PROG~FBU"},
      {L"\\??\\C:\\PROG~FBU", L"\\??\\C:\\PROG~FBU"},
      // A null-device name goes as it is.
      {L"Nullify", L"Nullify"},
  };
  for (const auto& [path, handed] : cases) {
    SCOPED_TRACE(zorvu::testing::Utf8(path));
    // A fresh value drops the calls recorded for the previous case.
    system = FakeLongPathName{{{L"\\\\?\\C:\\Program Files\\a"}}, {}, {}};
    EXPECT_EQ(Run(path), L"");
    // The same path is handed over twice, once for the size query and once for the fill.
    EXPECT_EQ(system.paths, (std::vector<std::wstring>{handed, handed}));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(std::wstring(result.get()), L"\\\\?\\C:\\Program Files\\a");
  }
}

TEST_F(LongPathFakeTest, QueriesTheSizeThenFillsExactlyThatMuch) {
  system.answers = {{L"\\\\?\\C:\\Program Files"}};
  EXPECT_EQ(Run(L"C:\\PROG~FBU"), L"");
  // 20 characters and the NUL.
  EXPECT_EQ(system.sizes, (std::vector<DWORD>{0, 21}));
  EXPECT_EQ(std::wstring(result.get()), L"\\\\?\\C:\\Program Files");
}

TEST_F(LongPathFakeTest, ReplacesABufferHeldBefore) {
  // Room for 3 units cannot hold the 8 characters and NUL of the answer, so the result has to
  // arrive in another buffer.
  result.reset(new wchar_t[3]{L'o', L'l', L'\0'});
  system.answers = {{L"\\\\?\\C:\\x"}};
  EXPECT_EQ(Run(L"C:\\x"), L"");
  EXPECT_EQ(std::wstring(result.get()), L"\\\\?\\C:\\x");
}

TEST_F(LongPathFakeTest, SizeQueryFailureNamesThePathPassedIn) {
  // Owned by result from the next line on; the raw pointer is kept only to compare addresses.
  wchar_t* before = new wchar_t[1]{L'\0'};
  result.reset(before);
  system.answers = {{L"", ERROR_PATH_NOT_FOUND}};
  // The text shows the path as the caller wrote it, without the prefix that was added for the
  // system.
  EXPECT_EQ(Run(L"C:\\no\\such"), kText + L"(193): GetLongPathNameW(C:\\no\\such): " +
                                      WindowsErrorMessage(ERROR_PATH_NOT_FOUND));
  // A failed size query ends the work: there is no fill, and the buffer held before is still in
  // place.
  EXPECT_EQ(system.paths.size(), 1u);
  EXPECT_EQ(result.get(), before);
}

// The long form changes between the size query and the fill.
TEST_F(LongPathFakeTest, FillThatFailsHandsOutNoBuffer) {
  result.reset();
  // The first answer serves the size query and the second the fill, so the failure comes after the
  // needed size is known.
  system.answers = {{L"\\\\?\\C:\\Program Files"}, {L"", ERROR_FILE_NOT_FOUND}};
  EXPECT_EQ(Run(L"C:\\PROG~FBU"), kText + L"(193): GetLongPathNameW(C:\\PROG~FBU): " +
                                      WindowsErrorMessage(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(result, nullptr);
}

TEST_F(LongPathFakeTest, FillThatNeedsMoreRoomIsRepeatedWithThatRoom) {
  system.answers = {{L"\\\\?\\C:\\a"}, {L"\\\\?\\C:\\a longer name"}};
  EXPECT_EQ(Run(L"C:\\A~1"), L"");
  // The query reports 8 + 1 = 9. The fill with 9 meets a form of 20 characters and is told 21, and
  // the third call, for which the last answer repeats, fits.
  EXPECT_EQ(system.sizes, (std::vector<DWORD>{0, 9, 21}));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(std::wstring(result.get()), L"\\\\?\\C:\\a longer name");
}

TEST_F(LongPathFakeTest, LongFormThatKeepsGrowingEndsWithTheLine193Failure) {
  // Each call's long form is longer than the room the previous call asked for.
  std::wstring form = L"\\\\?\\C:\\a";
  // The lengths run 8, 10, 12 and so on: the query asks for 9, the next form needs 11, the one
  // after it 13, so no scripted fill ever fits.
  for (int i = 0; i < 40; ++i, form += L"xx") system.answers.push_back({form});
  // The fake sets no last error when the buffer is too small, so this code has to come from the
  // function under test.
  EXPECT_EQ(Run(L"C:\\A~1"), kText + L"(193): GetLongPathNameW(C:\\A~1): " +
                                 WindowsErrorMessage(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(result, nullptr);
  // Stopping before the script runs out shows that the retries are bounded; from the 41st call on,
  // the repeated last answer would fit.
  EXPECT_LT(system.paths.size(), 40u);
}

TEST_F(LongPathFakeTest, PathThatFailsTheCheckNeverReachesTheSystem) {
  // No answers are scripted, so none of these may reach the fake. They are a forward slash, a
  // parent step, an empty path, a relative path and a device prefix.
  const wchar_t* const cases[] = {L"C:/a", L"C:\\a\\..\\b", L"", L"a\\b", L"\\\\.\\C:\\a"};
  for (const wchar_t* path : cases) {
    SCOPED_TRACE(zorvu::testing::Utf8(path));
    result.reset();
    EXPECT_EQ(Run(path),
              kText + L"(185): GetLongPath(" + path + L"): expected an absolute Windows path");
    EXPECT_EQ(result, nullptr);
  }
  // A null path is refused like an empty one and appears as nothing between the parentheses.
  EXPECT_EQ(Run(nullptr), kText + L"(185): GetLongPath(): expected an absolute Windows path");
  EXPECT_TRUE(system.paths.empty());
}

// ---- The real GetLongPathNameW ----

// The long form of a path short enough to need no prefix, found without the
// code under test (the temporary directory may itself hold short names).
std::wstring LongFormOf(const std::wstring& path) {
  wchar_t buffer[MAX_PATH];
  DWORD n = GetLongPathNameW(path.c_str(), buffer, MAX_PATH);
  // EXPECT is used because the ASSERT macros return without a value, which a function returning a
  // string does not allow.
  EXPECT_GT(n, 0u);
  EXPECT_LT(n, static_cast<DWORD>(MAX_PATH));
  return std::wstring(buffer, n);
}

// Probes whether the real function changes a prefixed short path. It is meaningful only for a path
// known to contain a short name, since one that is already long also comes back unchanged and
// gives false.
bool SystemExpandsBehindThePrefix(const std::wstring& short_path) {
  const std::wstring prefixed = L"\\\\?\\" + short_path;
  wchar_t buffer[MAX_PATH + 8];
  DWORD n = GetLongPathNameW(prefixed.c_str(), buffer, MAX_PATH + 8);
  return n != 0 && std::wstring(buffer, n) != prefixed;
}

constexpr char kWineKeepsPrefixedPaths[] =
    "Wine's GetLongPathNameW hands a \\\\?\\ path back unchanged (it takes it for a UNC path), "
    "so behind the prefix it neither expands short names nor notices a missing file";

TEST(LongPathTest, ExpandsAShortNameThatTheSystemGave) {
  TempDir dir;
  const std::wstring long_dir = dir / L"A Rather Long Directory Name";
  MakeDirs(long_dir + L"\\inner");
  wchar_t buffer[MAX_PATH];
  DWORD n = GetShortPathNameW((long_dir + L"\\inner").c_str(), buffer, MAX_PATH);
  ASSERT_GT(n, 0u);
  ASSERT_LT(n, static_cast<DWORD>(MAX_PATH));
  const std::wstring short_path(buffer, n);
  // If the long component is still there, the volume made no short name and there is nothing to
  // expand.
  if (short_path.find(L"A Rather Long") != std::wstring::npos) {
    GTEST_SKIP() << "this volume gives no 8.3 name for " << zorvu::testing::Utf8(long_dir);
  }
  if (!SystemExpandsBehindThePrefix(short_path)) GTEST_SKIP() << kWineKeepsPrefixedPaths;

  std::unique_ptr<wchar_t[]> result;
  EXPECT_EQ(GetLongPath(short_path.c_str(), &result), L"");
  ASSERT_NE(result, nullptr);
  // The temporary directory is expanded separately, because its own path may contain short names
  // that GetLongPath expands as well.
  EXPECT_EQ(std::wstring(result.get()),
            L"\\\\?\\" + LongFormOf(dir.path()) + L"\\A Rather Long Directory Name\\inner");
}

TEST(LongPathTest, PathLongerThanMaxPathComesBackWithThePrefix) {
  TempDir dir;
  std::wstring tail;
  // Six components of 61 characters with their backslashes add 366, well past MAX_PATH, while each
  // name stays within the usual limit of 255.
  for (int i = 0; i < 6; ++i) tail += L"\\" + std::wstring(60, static_cast<wchar_t>(L'a' + i));
  const std::wstring path = dir.path() + tail;
  MakeDirs(path);
  ASSERT_GT(path.size(), 360u);

  std::unique_ptr<wchar_t[]> result;
  EXPECT_EQ(GetLongPath(path.c_str(), &result), L"");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(std::wstring(result.get()), L"\\\\?\\" + LongFormOf(dir.path()) + tail);
}

TEST(LongPathTest, MissingPathGivesTheLine193Text) {
  TempDir dir;
  const std::wstring path = dir / L"no\\such";
  // Asks about the same prefixed path that GetLongPath will use. A nonzero answer for a path that
  // does not exist means this system cannot produce the failure.
  if (GetLongPathNameW((L"\\\\?\\" + path).c_str(), nullptr, 0) != 0) {
    GTEST_SKIP() << kWineKeepsPrefixedPaths;
  }
  // Must directly follow the probe, before another call can change the last error.
  const DWORD code = GetLastError();
  EXPECT_TRUE(code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) << code;

  std::unique_ptr<wchar_t[]> result;
  EXPECT_EQ(GetLongPath(path.c_str(), &result),
            kText + L"(193): GetLongPathNameW(" + path + L"): " + WindowsErrorMessage(code));
  EXPECT_EQ(result, nullptr);
}

// A name that begins with "NUL" passes the check and goes to the system
// without a prefix, here relative to the working directory.
TEST(LongPathTest, MissingNullDeviceLookalikeGivesTheLine193Text) {
  // The process id keeps runs in the same working directory apart. The check below confirms that
  // the name is free, since an existing file would make the expansion succeed.
  const std::wstring name = L"Nullify-" + std::to_wstring(GetCurrentProcessId());
  ASSERT_EQ(GetFileAttributesW(name.c_str()), INVALID_FILE_ATTRIBUTES);
  std::unique_ptr<wchar_t[]> result;
  EXPECT_EQ(GetLongPath(name.c_str(), &result), kText + L"(193): GetLongPathNameW(" + name +
                                                    L"): " +
                                                    WindowsErrorMessage(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(result, nullptr);
}

}  // namespace
}  // namespace zorvu::windows
