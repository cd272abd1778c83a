// Path helpers: components, the ".exe" suffix, the comparable form, relative
// paths, the absolute form and the long form.
#include "launcher/util/paths.h"

#include <windows.h>

#include <cwctype>
#include <ostream>
#include <string>

#include "gtest/gtest.h"
#include "launcher/util/error_reporting.h"
#include "src/main/native/windows/file.h"
#include "tests/support/test_support.h"

namespace zorvu::launcher {
namespace {

using zorvu::testing::kChildCaseReturned;
using zorvu::testing::ProcessResult;
using zorvu::testing::RunChildCase;
using zorvu::testing::TempDir;
using zorvu::testing::Utf8;

// ---- Components and the ".exe" suffix ----

struct StringCase {
  const char* name;
  // A plain function pointer is enough here because the helpers in this table share one signature;
  // they have no way to report a failure.
  std::wstring (*operation)(const std::wstring&);
  const wchar_t* input;
  const wchar_t* expected;
};
void PrintTo(const StringCase& c, std::ostream* os) { *os << c.name; }

class PathHelpersString : public ::testing::TestWithParam<StringCase> {};

TEST_P(PathHelpersString, GivesExpectedResult) {
  // The left side is a std::wstring, so the comparison is by characters even though the expected
  // value is a pointer.
  EXPECT_EQ(GetParam().operation(GetParam().input), GetParam().expected);
}

// The suffix test ignores case but keeps the spelling it finds, and it looks at the end of the
// name only. PathWithoutLastComponent cuts before the last separator of either kind, so "\a"
// becomes empty, while a name without a separator comes back whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathHelpersString,
    ::testing::Values(
        StringCase{"EnsureAppends", EnsureExeSuffix, L"tool", L"tool.exe"},
        StringCase{"EnsureKeepsUpperCase", EnsureExeSuffix, L"tool.EXE", L"tool.EXE"},
        StringCase{"EnsureThreeCharacters", EnsureExeSuffix, L"exe", L"exe.exe"},
        StringCase{"EnsureSuffixAlone", EnsureExeSuffix, L".exe", L".exe"},
        StringCase{"EnsureEmpty", EnsureExeSuffix, L"", L".exe"},
        StringCase{"EnsureOtherSuffix", EnsureExeSuffix, L"a\\tool.ex", L"a\\tool.ex.exe"},
        StringCase{"StripMixedCase", StripExeSuffix, L"a\\tool.Exe", L"a\\tool"},
        StringCase{"StripSuffixAlone", StripExeSuffix, L".exe", L""},
        StringCase{"StripNotAtEnd", StripExeSuffix, L"tool.exe.txt", L"tool.exe.txt"},
        StringCase{"StripShort", StripExeSuffix, L"exe", L"exe"},
        StringCase{"LastMixedSeparators", LastPathComponent, L"c:\\a/b", L"b"},
        StringCase{"LastNoSeparator", LastPathComponent, L"name", L"name"},
        StringCase{"LastTrailingSeparator", LastPathComponent, L"c:\\a\\", L""},
        StringCase{"WithoutLastFile", PathWithoutLastComponent, L"c:\\a\\b", L"c:\\a"},
        StringCase{"WithoutLastDrive", PathWithoutLastComponent, L"c:\\a", L"c:"},
        StringCase{"WithoutLastRooted", PathWithoutLastComponent, L"\\a", L""},
        StringCase{"WithoutLastNoSeparator", PathWithoutLastComponent, L"name", L"name"},
        StringCase{"WithoutLastSlash", PathWithoutLastComponent, L"a/b\\c/d", L"a/b\\c"}),
    [](const ::testing::TestParamInfo<StringCase>& info) { return std::string(info.param.name); });

// ---- NormalizeForComparison ----

struct NormalizeCase {
  const char* name;
  const wchar_t* input;
  const wchar_t* expected;
};
void PrintTo(const NormalizeCase& c, std::ostream* os) { *os << c.name; }

class PathHelpersNormalize : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(PathHelpersNormalize, LowersTheWindowsForm) {
  std::wstring result;
  Status failure;
  // ASSERT stops the case here, because the result means nothing once the call has answered false.
  ASSERT_TRUE(NormalizeForComparison(GetParam().input, &result, &failure));
  EXPECT_EQ(result, GetParam().expected);
}

// ResolvesAndLowers: in "C:/Foo/../BAR" the ".." cancels Foo, the slash turns into a backslash and
// the capitals are lowered, giving "c:\bar". A path that already starts with "\\?\" is only
// lowered, so its ".." and forward slash stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathHelpersNormalize,
    ::testing::Values(
        NormalizeCase{"ResolvesAndLowers", L"C:/Foo/../BAR", L"c:\\bar"},
        NormalizeCase{"StaysRelative", L"Foo/./Bar//", L"foo\\bar"},
        NormalizeCase{"OnlyAsciiCapitals", L"D:\\\u00c4\u0130Z\u00e9", L"d:\\\u00c4\u0130z\u00e9"},
        NormalizeCase{"PrefixedUnchangedButLowered", L"\\\\?\\C:\\A/../B", L"\\\\?\\c:\\a/../b"},
        NormalizeCase{"Empty", L"", L""}),
    [](const ::testing::TestParamInfo<NormalizeCase>& info) {
      // GoogleTest builds the test's name from this, so the names in a table must be unique and
      // made of letters and digits.
      return std::string(info.param.name);
    });

CHILD_CASE(NormalizeNetworkPath) {
  // A marker that the function must leave alone when it fails; the parent process looks for it in
  // the output.
  std::wstring result = L"untouched";
  Status failure;
  const bool ok = NormalizeForComparison(L"//server/share", &result, &failure);
  if (failure) ReportErrorText(failure->message);
  // Answer and result go to stdout and the failure text to stderr, so the parent can check the two
  // separately.
  PrintToStdout(L"%hs %ls", ok ? "true" : "false", result.c_str());
}

// ---- RelativePathFrom ----

struct RelativeCase {
  const char* name;
  const wchar_t* path;
  const wchar_t* base;
  const wchar_t* expected;
};
void PrintTo(const RelativeCase& c, std::ostream* os) { *os << c.name; }

class PathHelpersRelative : public ::testing::TestWithParam<RelativeCase> {};

TEST_P(PathHelpersRelative, SpellsPathFromBase) {
  // Starts out non-empty so that the Equal case, which expects an empty string, proves that the
  // function really overwrites the result.
  std::wstring result = L"stale";
  Status failure;
  ASSERT_TRUE(RelativePathFrom(GetParam().path, GetParam().base, &result, &failure));
  EXPECT_EQ(result, GetParam().expected);
}

// Shared leading components are dropped, each component left in the base becomes "..", and the
// rest of the path follows. Sibling: "c:\a\b\c" and "c:\a\x" share "c:\a", x gives one "..", and
// the answer is "..\b\c". Components are compared whole, so "c:\ab" is not below "c:\a". A pure
// step up keeps its trailing separator, as in "..\".
INSTANTIATE_TEST_SUITE_P(
    Cases, PathHelpersRelative,
    ::testing::Values(RelativeCase{"Sibling", L"c:\\a\\b\\c", L"c:\\a\\x", L"..\\b\\c"},
                      RelativeCase{"UpThree", L"c:\\x\\y", L"c:\\a\\b\\c", L"..\\..\\..\\x\\y"},
                      RelativeCase{"Child", L"c:\\a\\b", L"c:\\a", L"b"},
                      RelativeCase{"ChildOfTrailingSeparator", L"c:\\a\\b", L"c:\\a\\", L"b"},
                      RelativeCase{"SharedNamePrefix", L"c:\\ab", L"c:\\a", L"..\\ab"},
                      RelativeCase{"Parent", L"c:\\a", L"c:\\a\\b", L"..\\"},
                      RelativeCase{"Equal", L"c:\\a\\b", L"c:\\a\\b", L""},
                      RelativeCase{"RelativeNames", L"b", L"a", L"..\\b"},
                      RelativeCase{"RelativeDeeper", L"a\\b\\c", L"a\\d", L"..\\b\\c"},
                      RelativeCase{"EmptyBase", L"x\\y", L"", L"x\\y"}),
    [](const ::testing::TestParamInfo<RelativeCase>& info) {
      return std::string(info.param.name);
    });

CHILD_CASE(RelativeDriveLettersDifferInCase) {
  std::wstring result = L"untouched";
  Status failure;
  // The drive letters are compared as written: C: and c: name the same drive on Windows, yet this
  // counts as different drives. Callers need to bring both paths to the same letter case first.
  const bool ok = RelativePathFrom(L"C:\\a", L"c:\\a\\b", &result, &failure);
  if (failure) ReportErrorText(failure->message);
  PrintToStdout(L"%hs %ls", ok ? "true" : "false", result.c_str());
}

CHILD_CASE(RelativeFromAbsoluteBase) {
  std::wstring result = L"untouched";
  Status failure;
  // One side has a drive and the other has none, so no chain of ".." can connect them and the call
  // must fail.
  const bool ok = RelativePathFrom(L"x", L"c:\\a", &result, &failure);
  if (failure) ReportErrorText(failure->message);
  PrintToStdout(L"%hs %ls", ok ? "true" : "false", result.c_str());
}

// ---- The failures, reported as the entry point reports them ----

struct ReportCase {
  // Has to match the name given to a CHILD_CASE above exactly, since the child process is told by
  // this string which body to run.
  const char* child_case;
  std::string out;
  std::string err;
};
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.child_case; }

class PathHelpersReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(PathHelpersReport, AnswersFalseWithTheFailure) {
  // The case runs in a process of its own so that its real stdout and stderr can be captured and
  // compared in full.
  const ProcessResult r = RunChildCase(GetParam().child_case);
  // This exit code shows that the body ran to its end: the failure was handed back to the caller
  // and did not end the process.
  EXPECT_EQ(r.exit_code, kChildCaseReturned);
  EXPECT_EQ(r.out, GetParam().out);
  EXPECT_EQ(r.err, GetParam().err);
}

// "false untouched" covers two promises at once: the answer is false, and the output string still
// holds what the caller put there. Line ends are CR LF because the child writes its streams in
// text mode.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathHelpersReport,
    ::testing::Values(
        ReportCase{"NormalizeNetworkPath", "false untouched",
                   "LAUNCHER ERROR: Failed to normalize //server/share: network paths are "
                   "unsupported\r\n"},
        ReportCase{"RelativeDriveLettersDifferInCase", "false untouched",
                   "LAUNCHER ERROR: Cannot calculate relative path from absolute path under "
                   "different drives.\r\npath = C:\\a\r\nbase = c:\\a\\b\r\n"},
        ReportCase{"RelativeFromAbsoluteBase", "false untouched",
                   "LAUNCHER ERROR: Cannot calculate relative path from an absolute and a "
                   "non-absolute path.\r\npath = x\r\nbase = c:\\a\r\n"}),
    [](const ::testing::TestParamInfo<ReportCase>& info) {
      return std::string(info.param.child_case);
    });

// ---- AbsoluteWindowsPath ----

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

std::wstring LowerWorkingDirectory() {
  wchar_t buffer[MAX_PATH];
  const DWORD n = GetCurrentDirectoryW(MAX_PATH, buffer);
  std::wstring cwd = Lower(std::wstring(buffer, n));
  if (cwd.size() > 3 && cwd.back() == L'\\') cwd.pop_back();
  return cwd;
}

TEST(PathHelpersAbsolute, PrefixesAndResolves) {
  Status failure;
  // "." disappears and "y/.." cancels out, while the capitals of an absolute input survive, unlike
  // in NormalizeForComparison.
  EXPECT_EQ(AbsoluteWindowsPath(L"C:/X/./y/../Z", &failure), L"\\\\?\\C:\\X\\Z");
  // A relative path is joined to the working directory, which comes back in lower case; the
  // expected value is therefore built from the lowered directory.
  EXPECT_EQ(AbsoluteWindowsPath(L"sub/x.txt", &failure),
            L"\\\\?\\" + LowerWorkingDirectory() + L"\\sub\\x.txt");
  // The null device is a name and not a file path, so it must come back without the prefix.
  EXPECT_EQ(AbsoluteWindowsPath(L"NUL", &failure), L"NUL");
  // One Status serves the three calls above, so this single check covers them all.
  EXPECT_FALSE(failure);
}

CHILD_CASE(RequireAbsoluteOfNetworkPath) {
  Status failure;
  AbsoluteWindowsPath(L"\\\\server\\share\\x", &failure);
  if (failure) {
    ReportErrorText(failure->message);
    // Leaves with the failure's own code, which lets the parent check that value as well as the
    // text.
    std::exit(static_cast<int>(failure->exit_code));
  }
  // Reached only if no failure was set; the parent expects empty output and would notice this
  // word.
  std::fputs("returned", stdout);
}

TEST(PathHelpersAbsolute, GivesTheFailureForAnUnconvertiblePath) {
  const ProcessResult r = RunChildCase("RequireAbsoluteOfNetworkPath");
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "LAUNCHER ERROR: Couldn't convert \\\\server\\share\\x to absolute Windows path: "
            "network paths are unsupported\r\n");
}

// ---- LongFormPath ----

// Wine 8's GetLongPathNameW hands a \\?\ path back as it came: no expansion,
// and no error for a path that does not exist.
constexpr char kWineTakesPrefixedPathsVerbatim[] =
    "GetLongPathNameW returns \\\\?\\ paths verbatim here (Wine): no 8.3 expansion and no "
    "error for a missing path";

// Probes whether the system itself expands a prefixed path, so that the test can skip where it
// does not. The argument must contain a short name; otherwise an unchanged answer would prove
// nothing.
bool SystemExpandsPrefixedPaths(const std::wstring& short_path) {
  const std::wstring prefixed = L"\\\\?\\" + short_path;
  // The four extra units make room for the "\\?\" prefix.
  wchar_t buffer[MAX_PATH + 4];
  const DWORD n = GetLongPathNameW(prefixed.c_str(), buffer, MAX_PATH + 4);
  // Zero means an error, and a value at or above the buffer size is the size needed, with no
  // usable text written. Only in between does the buffer hold a result to compare.
  return n > 0 && n < MAX_PATH + 4 && prefixed != buffer;
}

bool SystemRejectsMissingPrefixedPaths(const wchar_t* missing) {
  // With no buffer the call returns the size it needs, so zero can only mean that it refused the
  // path.
  return GetLongPathNameW((L"\\\\?\\" + std::wstring(missing)).c_str(), nullptr, 0) == 0;
}

// The temporary directory itself may be spelt with short names (a user name
// of more than eight letters on Windows).
std::wstring LongTempDir(const TempDir& dir) {
  wchar_t buffer[MAX_PATH];
  const DWORD n = GetLongPathNameW(dir.path().c_str(), buffer, MAX_PATH);
  // Falls back to the path as given when the expansion fails or does not fit.
  return n > 0 && n < MAX_PATH ? std::wstring(buffer, n) : dir.path();
}

TEST(PathHelpersLongForm, ExpandsShortNames) {
  TempDir dir;
  const std::wstring long_dir = LongTempDir(dir) + L"\\Long Directory Name";
  zorvu::testing::WriteFileBytes(long_dir + L"\\Some Long File.txt", "x");
  wchar_t short_buffer[MAX_PATH];
  const DWORD n =
      GetShortPathNameW((long_dir + L"\\Some Long File.txt").c_str(), short_buffer, MAX_PATH);
  ASSERT_GT(n, 0u);
  // On success the count leaves out the terminator and is below MAX_PATH; a larger count would
  // mean a buffer without the path, and the string below must not be built from it.
  ASSERT_LT(n, static_cast<DWORD>(MAX_PATH));
  const std::wstring short_path(short_buffer, n);
  // Without 8.3 names the system answers with the long name itself, which leaves nothing to
  // expand.
  if (short_path.find(L"Long Directory Name") != std::wstring::npos) {
    GTEST_SKIP() << "this volume makes no 8.3 names";
  }
  if (!SystemExpandsPrefixedPaths(short_path)) GTEST_SKIP() << kWineTakesPrefixedPathsVerbatim;
  Status failure, warning;
  // The result carries no "\\?\" prefix, although the expansion inside works on the prefixed form.
  EXPECT_EQ(LongFormPath(short_path, &failure, &warning), long_dir + L"\\Some Long File.txt");
}

TEST(PathHelpersLongForm, MakesRelativePathsAbsolute) {
  TempDir dir;
  zorvu::testing::WriteFileBytes(dir / L"file.txt", "x");
  wchar_t previous[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, previous);
  // The working directory belongs to the whole process, so later tests would see this change if it
  // were not undone below.
  ASSERT_TRUE(SetCurrentDirectoryW(dir.path().c_str()));
  Status failure, warning;
  const std::wstring result = LongFormPath(L"file.txt", &failure, &warning);
  // Restored before the check and before TempDir is destroyed, because Windows does not remove a
  // directory that is some process's working directory.
  SetCurrentDirectoryW(previous);
  // The working directory comes in lower case, and whether the expansion gives
  // back the letter case of names that were long already is the system's affair.
  EXPECT_EQ(Lower(result), Lower(dir / L"file.txt"));
}

// The file must not exist but its parent must: a missing directory would give "path not found"
// where the test expects ERROR_FILE_NOT_FOUND.
constexpr wchar_t kMissingLauncher[] = L"C:\\zorvu-no-such-launcher.exe";

// The warning, reported as the entry point reports it.
void PrintLongFormReportingTheWarning(const wchar_t* path, const wchar_t* format) {
  Status failure, warning;
  const std::wstring long_form = LongFormPath(path, &failure, &warning);
  if (warning) ReportErrorText(warning->message);
  PrintToStdout(format, long_form.c_str());
}

CHILD_CASE(LongFormOfMissingFile) { PrintLongFormReportingTheWarning(kMissingLauncher, L"%ls"); }

// Text mode writes each LF of a wide text as CR LF.
std::string AsTextModeUtf8(const std::wstring& text) {
  std::wstring translated;
  for (wchar_t c : text) {
    // The child's stderr does this translation as it writes, so the expected text needs it too:
    // "a\nb" becomes "a\r\nb".
    if (c == L'\n') translated += L'\r';
    translated += c;
  }
  return Utf8(translated);
}

TEST(PathHelpersLongForm, ReportsAFailureAndReturnsTheAbsolutePath) {
  if (!SystemRejectsMissingPrefixedPaths(kMissingLauncher)) {
    GTEST_SKIP() << kWineTakesPrefixedPathsVerbatim;
  }
  const ProcessResult r = RunChildCase("LongFormOfMissingFile");
  EXPECT_EQ(r.exit_code, kChildCaseReturned);
  // A failed expansion is only a warning: the caller still gets the absolute path, without the
  // prefix that appears in the message.
  EXPECT_EQ(r.out, Utf8(kMissingLauncher));
  // The system's part of the text is fetched at run time because it depends on the language of
  // Windows. "file(193)" is matched literally, so a change to that part of the native message has
  // to be repeated here.
  const std::wstring native_text =
      L"ERROR: src/main/native/windows/file(193): GetLongPathNameW(\\\\?\\" +
      std::wstring(kMissingLauncher) + L"): " +
      zorvu::windows::WindowsErrorMessage(ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(r.err, "LAUNCHER ERROR: Failed to get long path for " + Utf8(kMissingLauncher) + ": " +
                       AsTextModeUtf8(native_text) + "\r\n");
}

CHILD_CASE(LongFormOfEmptyPath) { PrintLongFormReportingTheWarning(L"", L"[%ls]"); }

TEST(PathHelpersLongForm, ReportsTheNativeTextOfARejectedPath) {
  // The empty path is absolute enough for the conversion (it stays empty) but
  // not for the expansion, which refuses it without calling the system.
  const ProcessResult r = RunChildCase("LongFormOfEmptyPath");
  EXPECT_EQ(r.exit_code, kChildCaseReturned);
  EXPECT_EQ(r.out, "[]");
  EXPECT_EQ(r.err,
            "LAUNCHER ERROR: Failed to get long path for : ERROR: "
            "src/main/native/windows/file(185): GetLongPath(): expected an absolute Windows "
            "path\r\n");
}

}  // namespace
}  // namespace zorvu::launcher
