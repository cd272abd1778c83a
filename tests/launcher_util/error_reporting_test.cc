// "LAUNCHER ERROR: " reports, the print modes' output and LastErrorText, down
// to the bytes that reach a redirected stream.
#include "launcher/util/error_reporting.h"

#include <windows.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "gtest/gtest.h"
#include "tests/support/test_support.h"

namespace zorvu::launcher {
namespace {

using zorvu::testing::kChildCaseReturned;
using zorvu::testing::ProcessResult;
using zorvu::testing::RunChildCase;
using zorvu::testing::SystemText;

// This case and those below run in a child process started by RunChildCase, which captures both
// streams. The bytes expected from them stand in the table further down.
CHILD_CASE(ReportPlainMessage) { ReportError(L"No data appended, cannot launch anything!"); }

CHILD_CASE(ReportWideArgument) {
  // Latin-1, a CJK character and one outside the BMP (a surrogate pair).
  ReportError(L"wide %ls end", L"\u00e9\u4e2d\U0001F600");
}

// Each byte above 127 is taken as the character with that number, so \xe9 becomes U+00E9 and
// leaves as the two UTF-8 bytes C3 A9. The 't' is no hex digit, so it ends the first escape.
CHILD_CASE(ReportNarrowBytesAbove127) { ReportError(L"key %hs", "\xe9t\xe9"); }

CHILD_CASE(ReportThreeLines) {
  ReportError(
      L"Cannot calculate relative path from absolute path under different drives.\n"
      L"path = %ls\nbase = %ls",
      L"C:\\a", L"c:\\a\\b");
}

// ReportError adds a line end of its own even after one in the format, so two are expected.
CHILD_CASE(ReportFormatEndingInLineFeed) { ReportError(L"ends here\n"); }

// Wide reports and plain narrow writes share one stream. The text must come out in the order
// written, and a report must leave the stream fit for narrow output.
CHILD_CASE(NarrowOutputAroundReport) {
  std::fputs("narrow before\n", stderr);
  ReportError(L"in between");
  std::fputs("narrow after\n", stderr);
}

CHILD_CASE(ReportLastErrorTwo) {
  SetLastError(ERROR_FILE_NOT_FOUND);
  // Taken straight after the code is set, since almost any system call in between could change the
  // last error.
  const std::string reason = LastErrorText();
  ReportError(L"Reason: %hs", reason.c_str());
  std::fputs(reason.c_str(), stdout);
}

CHILD_CASE(ReportLastErrorZero) {
  SetLastError(0);
  ReportError(L"Cannot launch process: %ls\nReason: %hs", L"C:\\bin\\bash.exe",
              LastErrorText().c_str());
}

CHILD_CASE(PrintWideToStdout) {
  std::fputs("narrow before ", stdout);
  PrintToStdout(L"%ls\n", L"C:\\\u4e2d\\java.exe");
  std::fputs("narrow after\n", stdout);
}

// Unlike ReportError, PrintToStdout adds neither a prefix nor a line end; the format has to bring
// its own.
CHILD_CASE(PrintTwoLinesToStdout) {
  PrintToStdout(L"%ls\n", L"C:\\bin\\bash.exe");
  PrintToStdout(L"%ls\n", L"\"a b\"");
}

// The name of a child case with the exit code and exact bytes it should produce. The name also
// labels the test, so it has to be a valid test name.
struct ChildOutcome {
  const char* child_case;
  uint32_t exit_code;
  std::string out;
  std::string err;
};
void PrintTo(const ChildOutcome& c, std::ostream* os) { *os << c.child_case; }

class ErrorReportingOutput : public ::testing::TestWithParam<ChildOutcome> {};

TEST_P(ErrorReportingOutput, WritesExactBytes) {
  const ChildOutcome& expected = GetParam();
  const ProcessResult r = RunChildCase(expected.child_case);
  // kChildCaseReturned shows that the body ran to its end, so reporting an error does not itself
  // end the process.
  EXPECT_EQ(r.exit_code, expected.exit_code);
  EXPECT_EQ(r.out, expected.out);
  EXPECT_EQ(r.err, expected.err);
}

// ReportLastErrorTwo is not in this table because its text comes from the system and can differ
// between machines; a test of its own builds the expected bytes. The expected line ends are CR LF
// although the cases write LF, since the streams are in text mode.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorReportingOutput,
    ::testing::Values(
        ChildOutcome{"ReportPlainMessage", kChildCaseReturned, "",
                     "LAUNCHER ERROR: No data appended, cannot launch anything!\r\n"},
        ChildOutcome{"ReportWideArgument", kChildCaseReturned, "",
                     "LAUNCHER ERROR: wide \xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80 end\r\n"},
        ChildOutcome{"ReportNarrowBytesAbove127", kChildCaseReturned, "",
                     "LAUNCHER ERROR: key \xc3\xa9t\xc3\xa9\r\n"},
        ChildOutcome{"ReportThreeLines", kChildCaseReturned, "",
                     "LAUNCHER ERROR: Cannot calculate relative path from absolute path under "
                     "different drives.\r\npath = C:\\a\r\nbase = c:\\a\\b\r\n"},
        ChildOutcome{"ReportFormatEndingInLineFeed", kChildCaseReturned, "",
                     "LAUNCHER ERROR: ends here\r\n\r\n"},
        ChildOutcome{"NarrowOutputAroundReport", kChildCaseReturned, "",
                     "narrow before\r\nLAUNCHER ERROR: in between\r\nnarrow after\r\n"},
        ChildOutcome{"ReportLastErrorZero", kChildCaseReturned, "",
                     "LAUNCHER ERROR: Cannot launch process: C:\\bin\\bash.exe\r\nReason: \r\n"},
        ChildOutcome{"PrintWideToStdout", kChildCaseReturned,
                     "narrow before C:\\\xe4\xb8\xad\\java.exe\r\nnarrow after\r\n", ""},
        ChildOutcome{"PrintTwoLinesToStdout", kChildCaseReturned,
                     "C:\\bin\\bash.exe\r\n\"a b\"\r\n", ""}),
    [](const ::testing::TestParamInfo<ChildOutcome>& info) {
      return std::string(info.param.child_case);
    });

TEST(LastErrorText, IsEmptyForCodeZero) {
  SetLastError(0);
  EXPECT_EQ(LastErrorText(), "");
}

TEST(LastErrorText, FramesTheSystemTextWithTheCode) {
  // Fetched before the code is set, because fetching it may change the last error that
  // LastErrorText reads.
  const std::string system_text = SystemText(ERROR_FILE_NOT_FOUND);
  ASSERT_GE(system_text.size(), 2u);
  ASSERT_EQ(system_text.substr(system_text.size() - 2), "\r\n");
  SetLastError(ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(LastErrorText(), "(error: 2): " + system_text);
}

TEST(LastErrorText, FallsBackToHexWhenTheSystemHasNoText) {
  // A customer-defined code (bit 29): no system message exists for it.
  SetLastError(0x2000abcd);
  // The code is shown in hex here and in decimal when a text exists. The second number is the
  // error of the failed lookup itself: 0x13d is 317, the system's code for a message that was not
  // found.
  EXPECT_EQ(LastErrorText(), "(error: 0x2000abcd): <FormatMessageA failed: 0x13d>");
}

TEST(LastErrorText, KeepsTheSystemLineEndThroughATextModeReport) {
  const ProcessResult r = RunChildCase("ReportLastErrorTwo");
  EXPECT_EQ(r.exit_code, kChildCaseReturned);
  // Printed alone and inside the report, the reason's CR LF arrives as CR CR LF:
  // text mode turns its LF into CR LF and leaves its CR alone.
  const std::string system_text = SystemText(ERROR_FILE_NOT_FOUND);
  // Drops the system's CR LF so the altered line end can be spelled out.
  const std::string body = system_text.substr(0, system_text.size() - 2);
  EXPECT_EQ(r.out, "(error: 2): " + body + "\r\r\n");
  // One line end more than on standard output: the reason's own, then the one ReportError adds.
  EXPECT_EQ(r.err, "LAUNCHER ERROR: Reason: (error: 2): " + body + "\r\r\n\r\n");
}

}  // namespace
}  // namespace zorvu::launcher
