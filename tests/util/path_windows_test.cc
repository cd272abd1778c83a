// Path conversion and normalisation, against the real working directory.
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "src/main/cpp/util/file_windows.h"
#include "src/main/cpp/util/wide_buffer.h"
#include "tests/support/test_support.h"

namespace mintu_util {
namespace {

using zorvu::testing::MakeDirs;
using zorvu::testing::TempDir;
using zorvu::testing::Utf8;

// These texts are compared in full with the reason a failed conversion gives, so a change of
// wording in the product has to be made here too.
const std::string kNetwork = "network paths are unsupported";
const std::string kRelative = "working-directory relative paths are unsupported";
const std::string kUnix = "Unix-style paths are unsupported";

std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
  return s;
}

std::wstring CurrentDirectoryOrFail() {
  // Windows paths end at about 32,767 characters, so this buffer needs no second call with a
  // larger size.
  std::wstring buffer(32768, L'\0');
  DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), &buffer[0]);
  EXPECT_GT(n, 0u);
  // The count leaves out the terminator, so this cuts the buffer to the text; after a failure it
  // leaves an empty string.
  buffer.resize(n);
  return buffer;
}

// The result is compared only when ok is true and the reason only when it is false; the unused one
// stays empty in the tables.
struct ConversionCase {
  std::wstring input;
  bool ok;
  std::wstring result;  // may hold {cwd} and {d}
  std::string reason;
};

// Runs each test in a fresh working directory with upper-case letters in
// its name, and puts the test's own back afterwards.
class PathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the first change, since TearDown has nothing else to go back to.
    saved = CurrentDirectoryOrFail();
    std::wstring work = temp / L"Work\\Dir";
    MakeDirs(work);
    ChangeTo(work);
  }
  // Runs before the fixture's members are destroyed, so the process has left the temporary
  // directory by the time its TempDir goes.
  void TearDown() override { SetCurrentDirectoryW(saved.c_str()); }

  // Tests change directory through this method so that cwd, and with it what Expand puts in, keeps
  // up. The directory is read back from the system and not taken from the argument.
  void ChangeTo(const std::wstring& dir) {
    ASSERT_TRUE(SetCurrentDirectoryW(dir.c_str())) << Utf8(dir) << " " << GetLastError();
    cwd = Lower(CurrentDirectoryOrFail());
  }

  // "{cwd}" stands for the working directory in lower case, "{d}" for its
  // drive letter.
  std::wstring Expand(std::wstring s) const {
    // The search starts from the front after each replacement, so the loop ends only because a
    // working directory does not itself contain a placeholder. With cwd c:\t\work\dir, "{cwd}\x"
    // becomes c:\t\work\dir\x and "{d}:\x" becomes c:\x.
    for (size_t at; (at = s.find(L"{cwd}")) != std::wstring::npos;) s.replace(at, 5, cwd);
    for (size_t at; (at = s.find(L"{d}")) != std::wstring::npos;)
      s.replace(at, 3, cwd.substr(0, 1));
    return s;
  }

  // Each case with and without an error string; a failure leaves the
  // result alone.
  void CheckConversions(const std::vector<ConversionCase>& cases,
                        bool (*convert)(const std::wstring&, std::wstring*, std::string*)) {
    for (const ConversionCase& c : cases) {
      SCOPED_TRACE(Utf8(c.input));
      // The marker text shows which outputs were written: success must change the result and leave
      // the reason, failure the reverse.
      std::wstring result = L"untouched";
      std::string reason = "untouched";
      EXPECT_EQ(convert(c.input, &result, &reason), c.ok);
      EXPECT_EQ(result, c.ok ? Expand(c.result) : L"untouched");
      EXPECT_EQ(reason, c.ok ? "untouched" : c.reason);
      std::wstring again = L"untouched";
      // A null error pointer is allowed and must change neither the answer nor the result.
      EXPECT_EQ(convert(c.input, &again, nullptr), c.ok);
      EXPECT_EQ(again, result);
    }
  }

  TempDir temp;
  std::wstring saved;
  std::wstring cwd;
};

TEST_F(PathTest, AsWindowsPath) {
  // Relative paths stay relative and names keep their case; only a path rooted without a drive
  // takes one from the working directory. /dev/null becomes NUL although other Unix paths are
  // refused, and two leading separators of either kind mean a network path. A prefixed path is
  // passed through with its slashes and dots. The last input has 10 characters with a NUL inside,
  // and the result ends before it, at 8.
  const std::vector<ConversionCase> cases = {
      {L"", true, L"", ""},
      {L"/dev/null", true, L"NUL", ""},
      {L"nul", true, L"NUL", ""},
      {L"NuL", true, L"NUL", ""},
      {L"/dev/null/", false, L"", kUnix},
      {L"//server/share", false, L"", kNetwork},
      {L"\\\\server\\share", false, L"", kNetwork},
      {L"/\\x", false, L"", kNetwork},
      {L"C:", false, L"", kRelative},
      {L"C:foo", false, L"", kRelative},
      {L"/usr/bin", false, L"", kUnix},
      {L"C:/a/./b//c/../d/", true, L"C:\\a\\b\\d", ""},
      {L"\\x", true, L"{d}:\\x", ""},
      {L"\\", true, L"{d}:\\", ""},
      {L"x/../..", true, L"..", ""},
      {L"foo/bar", true, L"foo\\bar", ""},
      {L"\\\\?\\C:/a/../b", true, L"\\\\?\\C:/a/../b", ""},
      {L"\\??\\C:\\a\\..\\b", true, L"\\??\\C:\\a\\..\\b", ""},
      {std::wstring(L"\\\\.\\C:\\a\0b", 10), true, L"\\\\.\\C:\\a", ""},
  };
  CheckConversions(cases, &AsWindowsPath);
}

TEST_F(PathTest, MakeAbsoluteWindowsPath) {
  // A hundred times four characters gives 400, well past the 260 limit, to which the working
  // directory is added.
  std::wstring deep;
  for (int i = 0; i < 100; ++i) deep += L"seg/";
  std::wstring deep_windows;
  for (int i = 0; i < 100; ++i) deep_windows += L"seg\\";
  // Here prefixed paths are normalised too, and all three prefixes come out as \\?\. Surplus ".."
  // segments stop at the drive's root. The empty path and the null device get no prefix.
  const std::vector<ConversionCase> cases = {
      {L"", true, L"", ""},
      {L"/dev/null", true, L"NUL", ""},
      {L"nUl", true, L"NUL", ""},
      {L"x", true, L"\\\\?\\{cwd}\\x", ""},
      {L".", true, L"\\\\?\\{cwd}", ""},
      {L"./", true, L"\\\\?\\{cwd}", ""},
      {L"x/..", true, L"\\\\?\\{cwd}", ""},
      {L"..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\x", true,
       L"\\\\?\\{d}:\\x", ""},
      {L"C:/X/Y", true, L"\\\\?\\C:\\X\\Y", ""},
      {L"\\x\\.\\y", true, L"\\\\?\\{d}:\\x\\y", ""},
      {L"\\\\.\\C:\\a\\..\\b", true, L"\\\\?\\C:\\b", ""},
      {L"\\\\?\\C:/a/../b/", true, L"\\\\?\\C:\\b", ""},
      {L"\\??\\D:\\", true, L"\\\\?\\D:\\", ""},
      {deep + L"x", true, L"\\\\?\\{cwd}\\" + deep_windows + L"x", ""},
      {L"C:" + deep + L"x", false, L"", kRelative},
      {L"//server/share/x", false, L"", kNetwork},
      {L"/tmp/x", false, L"", kUnix},
  };
  CheckConversions(cases, &MakeAbsoluteWindowsPath);
}

// Wine takes long paths without the prefix, so no file operation would
// notice a missing one: check every successful result for it directly.
TEST_F(PathTest, MakeAbsoluteWindowsPathPrefixesEveryPath) {
  std::wstring long_name(300, L'n');
  for (const std::wstring& input :
       {std::wstring(L"a"), std::wstring(L"C:\\a"), std::wstring(L"\\a"), long_name,
        L"D:\\" + long_name, std::wstring(L"\\\\.\\C:\\a"), std::wstring(L"\\??\\C:\\a")}) {
    SCOPED_TRACE(Utf8(input));
    std::wstring result;
    ASSERT_TRUE(MakeAbsoluteWindowsPath(input, &result, nullptr));
    EXPECT_EQ(result.substr(0, 4), L"\\\\?\\");
    EXPECT_FALSE(HasLongPathPrefix(result.c_str() + 4)) << "prefix twice";
    // Behind the prefix Windows no longer turns slashes into separators, so one left over would be
    // taken as part of a name.
    EXPECT_EQ(result.find(L'/'), std::wstring::npos);
  }
}

// A caller that converts once and then makes the result absolute gets what
// the whole conversion gives.
TEST_F(PathTest, AbsoluteOfWindowsPathFinishesMakeAbsoluteWindowsPath) {
  for (const std::wstring& input :
       {std::wstring(L"x"), std::wstring(L"x/.."), std::wstring(L"..\\..\\y"), std::wstring(L"C:/X/Y"),
        std::wstring(L"c:\\a\\..\\b\\"), std::wstring(L"\\x\\.\\y"), std::wstring(L"\\"),
        std::wstring(L"\\\\.\\C:\\a\\..\\b"), std::wstring(L"\\\\?\\C:/a/../b/"),
        std::wstring(L"D:\\") + std::wstring(300, L'n')}) {
    SCOPED_TRACE(Utf8(input));
    std::wstring windows, absolute;
    ASSERT_TRUE(AsWindowsPath(input, &windows, nullptr));
    ASSERT_TRUE(MakeAbsoluteWindowsPath(input, &absolute, nullptr));
    // The prefixed inputs pass the first step with their dot segments intact, so the second step
    // has to resolve those itself and not count on normalised input.
    EXPECT_EQ(AbsoluteOfWindowsPath(windows), absolute);
  }
}

TEST_F(PathTest, DriveRootedPathTakesTheWorkingDirectorysDrive) {
  ChangeTo(L"D:\\");
  EXPECT_EQ(CurrentDriveLetter(), 'd');
  std::wstring result;
  ASSERT_TRUE(AsWindowsPath(L"\\x/y", &result, nullptr));
  // The borrowed drive letter is in lower case because it comes from the working directory; a
  // letter written in the path keeps its case.
  EXPECT_EQ(result, L"d:\\x\\y");
  ChangeTo(L"C:\\");
  EXPECT_EQ(CurrentDriveLetter(), 'c');
  // A root keeps its separator, since "c:" alone would mean the drive's current directory.
  EXPECT_EQ(WorkingDirectoryW(), L"c:\\");
}

TEST_F(PathTest, WorkingDirectoryIsLowerCaseWithoutTrailingSeparator) {
  std::wstring wd = WorkingDirectoryW();
  EXPECT_EQ(wd, cwd);
  // The nine characters are \work and \dir, from a directory that was made as Work\Dir.
  EXPECT_EQ(wd.substr(wd.size() - 9), L"\\work\\dir");
}

// Longer than the first buffer: the size query and the heap buffer.
TEST_F(PathTest, WorkingDirectoryLongerThanMaxPath) {
  // Each round adds 45 characters, so the directory ends between 400 and 444, far beyond a first
  // buffer of 260.
  std::wstring dir = temp.path();
  while (dir.size() < 400) dir += L"\\Long" + std::wstring(40, L'X');
  MakeDirs(dir);
  if (!SetCurrentDirectoryW(dir.c_str())) {
    GTEST_SKIP() << "SetCurrentDirectoryW refuses a directory of " << dir.size()
                 << " characters (error " << GetLastError() << ")";
  }
  std::wstring expected = Lower(CurrentDirectoryOrFail());
  // Makes sure that the system really reports a long directory; otherwise the checks below could
  // pass without the heap buffer.
  ASSERT_GE(expected.size(), 400u);
  EXPECT_EQ(WorkingDirectoryW(), expected);
  std::wstring absolute;
  ASSERT_TRUE(MakeAbsoluteWindowsPath(L"f", &absolute, nullptr));
  EXPECT_EQ(absolute, L"\\\\?\\" + expected + L"\\f");
}

// A stand-in for GetCurrentDirectoryW whose value may change between calls:
// each call takes the next value from the list (the last one stays).
class FakeDirectory {
 public:
  explicit FakeDirectory(std::vector<std::wstring> values) : values(std::move(values)) {}
  DWORD operator()(wchar_t* buffer, DWORD size) {
    // The index stops at the last value, so the list must hold at least one. With three values the
    // fourth call sees the third again.
    const std::wstring& value = values[std::min(calls, values.size() - 1)];
    ++calls;
    sizes.push_back(size);
    // An empty value plays a failing call: zero is returned and the reason is left in the last
    // error.
    if (value.empty()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
    // Follows the two meanings of the system call's result: the size needed with the terminator
    // when the buffer is too small, the length without it on success. A value of 260 characters in
    // a buffer of 260 returns 261 and writes nothing.
    DWORD needed = static_cast<DWORD>(value.size() + 1);
    if (size < needed) return needed;
    value.copy(buffer, value.size());
    buffer[value.size()] = L'\0';
    return needed - 1;
  }
  size_t calls = 0;
  std::vector<DWORD> sizes;

 private:
  std::vector<std::wstring> values;
};

TEST(FillWideBufferTest, ShortValueFitsTheFirstBuffer) {
  FakeDirectory fake({std::wstring(259, L'a')});
  std::wstring out;
  DWORD error = 0;
  // Passed by reference so that the calls and sizes are recorded in this object and not in a copy.
  ASSERT_TRUE(FillWideBuffer(std::ref(fake), &out, &error));
  EXPECT_EQ(out, std::wstring(259, L'a'));
  // 259 characters and the terminator fill the first buffer exactly, so there is no second call.
  EXPECT_EQ(fake.sizes, (std::vector<DWORD>{260}));
}

TEST(FillWideBufferTest, LongValueGetsABufferOfTheReportedSize) {
  FakeDirectory fake({std::wstring(260, L'b')});
  std::wstring out;
  DWORD error = 0;
  ASSERT_TRUE(FillWideBuffer(std::ref(fake), &out, &error));
  EXPECT_EQ(out, std::wstring(260, L'b'));
  EXPECT_EQ(fake.sizes, (std::vector<DWORD>{260, 261}));
}

TEST(FillWideBufferTest, ValueThatGrowsBetweenCallsIsReadAgainWithTheNewSize) {
  FakeDirectory fake({std::wstring(300, L'a'), std::wstring(500, L'b'), std::wstring(700, L'c')});
  std::wstring out;
  DWORD error = 0;
  ASSERT_TRUE(FillWideBuffer(std::ref(fake), &out, &error));
  EXPECT_EQ(out, std::wstring(700, L'c'));
  // The 300 characters ask for 301, but by then the value has 500 and asks for 501, then 700 and
  // asks for 701. The last value stays, so the fourth call fits.
  EXPECT_EQ(fake.sizes, (std::vector<DWORD>{260, 301, 501, 701}));
}

TEST(FillWideBufferTest, ValueThatShrinksBetweenCallsIsTakenAsItIsNow) {
  FakeDirectory fake({std::wstring(300, L'a'), L"c:\\x"});
  std::wstring out;
  DWORD error = 0;
  ASSERT_TRUE(FillWideBuffer(std::ref(fake), &out, &error));
  // The second call has room for 301 and returns 4, and the result must have that length, not the
  // one announced before.
  EXPECT_EQ(out, L"c:\\x");
}

TEST(FillWideBufferTest, ValueThatNeverSettlesFailsWithInsufficientBuffer) {
  std::vector<std::wstring> growing;
  // Each value is 100 longer than the one before, so the size just asked for is too small at the
  // next call. The list has 27 values, which must outnumber the calls made, or the last one would
  // settle.
  for (size_t n = 300; n < 3000; n += 100) growing.push_back(std::wstring(n, L'g'));
  FakeDirectory fake(growing);
  std::wstring out = L"old";
  DWORD error = 0;
  EXPECT_FALSE(FillWideBuffer(std::ref(fake), &out, &error));
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // One call with the first buffer, then the limited number of retries. The old content of the
  // output is cleared on failure.
  EXPECT_EQ(fake.calls, 1u + kWideBufferAttempts);
  EXPECT_EQ(out, L"");
}

TEST(FillWideBufferTest, FailureOfEitherCallGivesTheSystemError) {
  // The first list fails at once; the second asks for 301 characters and fails when called again
  // with that size.
  for (const std::vector<std::wstring>& values :
       {std::vector<std::wstring>{L""}, std::vector<std::wstring>{std::wstring(300, L'a'), L""}}) {
    FakeDirectory fake(values);
    std::wstring out;
    DWORD error = 0;
    EXPECT_FALSE(FillWideBuffer(std::ref(fake), &out, &error));
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  }
}

TEST(CollapsePathWTest, Table) {
  // Works on the text alone, without the working directory. Leading ".." segments stay in a
  // relative path but cannot climb above a drive. A root without a drive is dropped, as is a
  // long-path prefix. An emptied path depends on its last segment: "a/.." gives nothing, "a/../."
  // gives ".". Three dots are an ordinary name.
  const std::vector<std::pair<std::wstring, std::wstring>> cases = {
      {L"", L""},
      {L"./..", L".."},
      {L"a/../..", L".."},
      {L"a/../.", L"."},
      {L"./.", L"."},
      {L"./", L"."},
      {L"a/..", L""},
      {L"/", L""},
      {L"\\", L""},
      {L"\\a", L"a"},
      {L"C:", L"C:\\"},
      {L"C:/", L"C:\\"},
      {L"C:/a/..", L"C:\\"},
      {L"C:/../..", L"C:\\"},
      {L"C:/a/../../b", L"C:\\b"},
      {L"../../a", L"..\\..\\a"},
      {L"./../a", L"..\\a"},
      {L"a//b\\\\c/", L"a\\b\\c"},
      {L"a/./b/./../c", L"a\\c"},
      {L"...\\..", L""},
      {L"\\\\?\\C:\\a\\..\\b", L"C:\\b"},
      {L"\\??\\x/./y", L"x\\y"},
      {L"1:/..", L""},  // not a drive: only letters are
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(CollapsePathW(input), expected) << Utf8(input);
  }
}

TEST(RootAndAbsoluteTest, Table) {
  struct Case {
    std::wstring path;
    bool root;
    bool absolute;
  };
  // C: and C:x depend on the drive's own working directory and so are neither root nor absolute,
  // while \x counts as absolute without a drive. A long-path prefix does not change the answer.
  const std::vector<Case> cases = {
      {L"\\", true, true},   {L"/", true, true},           {L"C:/", true, true},
      {L"C:\\", true, true}, {L"\\\\?\\C:\\", true, true}, {L"\\\\?\\C:\\x", false, true},
      {L"C:", false, false}, {L"C:\\x", false, true},      {L"\\x", false, true},
      {L"/x", false, true},  {L"C:x", false, false},       {L"x", false, false},
      {L"", false, false},   {L"1:\\", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsRootPathW(c.path), c.root) << Utf8(c.path);
    EXPECT_EQ(IsAbsolutePathW(c.path), c.absolute) << Utf8(c.path);
  }
}

// Beyond A-Z the two drive-letter rules part: the path forms ask the C
// library, CollapsePathW takes ASCII letters only.
TEST(DriveLetterRulesTest, ANonAsciiLetterIsADriveOnlyWhereTheCLibrarySaysSo) {
  const wchar_t letter = static_cast<wchar_t>(0xC4);  // Ä
  // The answer depends on the C library and its locale, so it is asked for here and not written
  // down as a fixed value.
  const bool c_library_letter = std::iswalpha(letter) != 0;
  const std::wstring drive = std::wstring(1, letter) + L":";
  EXPECT_EQ(IsAbsolutePathW(drive + L"\\x"), c_library_letter);
  EXPECT_EQ(IsRootPathW(drive + L"\\"), c_library_letter);
  std::wstring converted = L"old";
  std::string error;
  // If the letter counts as a drive, this is a drive-relative path and is refused; if not, it is
  // an ordinary relative name and converts.
  EXPECT_EQ(AsWindowsPath(drive + L"x", &converted, &error), !c_library_letter);
  // Not a drive to CollapsePathW: ".." removes it, and alone it gets no root.
  EXPECT_EQ(CollapsePathW(drive + L"/.."), L"");
  EXPECT_EQ(CollapsePathW(drive), drive);
  EXPECT_EQ(CollapsePathW(L"C:/.."), L"C:\\");
}

TEST(SplitWindowsPathTest, Table) {
  struct Case {
    std::wstring path, parent, name;
  };
  const std::vector<Case> cases = {
      {L"", L"", L""},
      {L"C:\\foo\\bar", L"C:\\foo", L"bar"},
      {L"C:\\foo\\", L"C:\\foo", L""},
      {L"C:\\", L"C:\\", L""},
      {L"C:\\foo", L"C:\\", L"foo"},
      {L"foo", L"", L"foo"},
      {L"/foo", L"/", L"foo"},
      {L"\\foo", L"\\", L"foo"},
      {L"a/b\\c", L"a/b", L"c"},
      {L"\\\\?\\C:\\foo", L"\\\\?\\C:\\", L"foo"},
      {L"\\\\?\\C:\\foo\\bar", L"\\\\?\\C:\\foo", L"bar"},
      {L"NUL", L"", L"NUL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.path));
    auto [parent, name] = SplitWindowsPath(c.path);
    EXPECT_EQ(parent, c.parent);
    EXPECT_EQ(name, c.name);
  }
}

TEST(IsNullDevicePathWTest, Table) {
  EXPECT_FALSE(IsNullDevicePathW(nullptr));
  // The whole string has to match: NUL in any case, /dev/null only in lower case and with forward
  // slashes.
  const std::vector<std::pair<std::wstring, bool>> cases = {
      {L"", false},   {L"/dev/null", true},   {L"NUL", true},          {L"nul", true},
      {L"nUl", true}, {L"/dev/null/", false}, {L"\\dev\\null", false}, {L"NUL.txt", false},
      {L"NU", false}, {L"/DEV/NULL", false},
  };
  for (const auto& [path, expected] : cases) {
    EXPECT_EQ(IsNullDevicePathW(path.c_str()), expected) << Utf8(path);
  }
}

}  // namespace
}  // namespace mintu_util
