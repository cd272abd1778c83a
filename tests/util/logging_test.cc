// The log facility: what each severity writes, and how FATAL ends the process.
#include "src/main/cpp/util/logging.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "gtest/gtest.h"
#include "tests/support/test_support.h"

namespace mintu_util {
namespace {

using zorvu::testing::ProcessOptions;
using zorvu::testing::ProcessResult;
using zorvu::testing::RunChildCase;

// The child's parameters travel in its environment.
int IntFromEnvironment(const wchar_t* name) {
  // Leaves room for 31 characters and the terminating NUL, far more than a decimal int needs.
  wchar_t value[32];
  DWORD n = GetEnvironmentVariableW(name, value, 32);
  // On success n leaves out the NUL, but for a value that does not fit it is the needed size, so n
  // >= 32 means the buffer was not filled. Zero covers a missing variable. Both give -999, because
  // _wtoi would turn missing text into a plausible 0.
  return (n == 0 || n >= 32) ? -999 : _wtoi(value);
}

// Turns the numbers into decimal text that IntFromEnvironment reads back in the child, so -1
// travels as "-1".
ProcessOptions WithEnvironment(std::initializer_list<std::pair<const wchar_t*, int>> values) {
  ProcessOptions options;
  for (const auto& [name, value] : values) options.env.emplace_back(name, std::to_wstring(value));
  return options;
}

// Stdout shows that exit handlers ran and whether the statement continued.
void AnnounceExitHandlers() {
  // atexit handlers run on a return from main or on exit(), not on abort() or TerminateProcess.
  // The text in a child's output therefore proves an orderly end.
  std::atexit([] { std::fputs("exit handler ran", stdout); });
}

CHILD_CASE(LogOneEntry) {
  AnnounceExitHandlers();
  // The temporary entry lives until the end of this full statement, after "x" has been inserted.
  // With FATAL the process has to end before control reaches the next line.
  LogEntry(static_cast<LogSeverity>(IntFromEnvironment(L"LOG_SEVERITY")),
           IntFromEnvironment(L"LOG_EXIT_CODE"))
      << "x";
  std::fputs("continued;", stdout);
}

struct EntryCase {
  const char* name;
  int severity;
  int exit_code;
  const char* expected_err;
  // Unsigned because Windows process exit codes are 32-bit unsigned values.
  uint32_t expected_exit_code;
  const char* expected_out;
};

// The parameter's name, so that the listed test names stay the same between builds.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class LogEntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(LogEntryTest, WritesItsLineAndEndsOnlyWhenFatal) {
  const EntryCase& c = GetParam();
  // A FATAL entry ends its process, so the entry is logged in a child and judged by its two
  // streams and exit code.
  ProcessResult r = RunChildCase("LogOneEntry", WithEnvironment({{L"LOG_SEVERITY", c.severity},
                                                                 {L"LOG_EXIT_CODE", c.exit_code}}));
  EXPECT_EQ(r.err, c.expected_err);
  EXPECT_EQ(r.exit_code, c.expected_exit_code);
  EXPECT_EQ(r.out, c.expected_out);
}

constexpr uint32_t kReturned = zorvu::testing::kChildCaseReturned;
// The text holds no level, so the same string serves for 5, -1 and 1000.
constexpr char kCheckFailed[] =
    "FATAL: CHECK failed: static_cast<int>(level) < 5: LogLevelName: level out of range, there "
    "are only 5 levels.\r\n";

// INFO writes nothing and USER writes no label. The severities that return are given 36 too and
// must ignore it. FATAL is tried with 36 and 37 to show that the code is passed through, while the
// invalid severities pass 36 and still end with 37, the code of the failed check.
INSTANTIATE_TEST_SUITE_P(
    Severities, LogEntryTest,
    ::testing::Values(EntryCase{"Info", INFO, 36, "", kReturned, "continued;exit handler ran"},
                      EntryCase{"User", USER, 36, "x\r\n", kReturned, "continued;exit handler ran"},
                      EntryCase{"Warning", WARNING, 36, "WARNING: x\r\n", kReturned,
                                "continued;exit handler ran"},
                      EntryCase{"Error", ERROR, 36, "ERROR: x\r\n", kReturned,
                                "continued;exit handler ran"},
                      EntryCase{"Fatal36", FATAL, 36, "FATAL: x\r\n", 36, "exit handler ran"},
                      EntryCase{"Fatal37", FATAL, 37, "FATAL: x\r\n", 37, "exit handler ran"},
                      // A severity outside the five is an internal failure of the caller.
                      EntryCase{"Invalid5", 5, 36, kCheckFailed, 37, "exit handler ran"},
                      EntryCase{"InvalidNegative", -1, 36, kCheckFailed, 37, "exit handler ran"}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

CHILD_CASE(LogEveryKindOfPiece) {
  // The explicit length keeps the NUL and the "t", which the plain C string constructor would cut
  // off.
  std::string with_nul("s\0t", 3);
  // 4294967295 would come out as -1 if it were formatted as a signed int.
  LogEntry(USER, 0) << "text," << std::string("string,") << 4294967295u << "," << 0u << ","
                    << std::wstring(L"\u00e9\u4e2d\U0001F600") << "," << with_nul;
}

TEST(LogEntryTest, InsertsPiecesInOrderNumbersUnsignedWideAsUtf8) {
  ProcessResult r = RunChildCase("LogEveryKindOfPiece");
  EXPECT_EQ(r.err, "text,string,4294967295,0,\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80," +
                       std::string("s\0t", 3) + "\r\n");
  EXPECT_EQ(r.exit_code, kReturned);
}

CHILD_CASE(LogLevelNameOfEnvironmentLevel) {
  AnnounceExitHandlers();
  // A returned name would show up in stdout, so output with nothing but the exit handler's text
  // proves that the call did not return.
  std::fputs(LogLevelName(static_cast<LogSeverity>(IntFromEnvironment(L"LOG_SEVERITY"))), stdout);
}

TEST(LogLevelNameTest, NamesTheFiveSeverities) {
  EXPECT_STREQ(LogLevelName(INFO), "INFO");
  EXPECT_STREQ(LogLevelName(USER), "USER");
  EXPECT_STREQ(LogLevelName(WARNING), "WARNING");
  EXPECT_STREQ(LogLevelName(ERROR), "ERROR");
  EXPECT_STREQ(LogLevelName(FATAL), "FATAL");
}

TEST(LogLevelNameTest, OutOfRangeEndsTheProcessWith37) {
  // 5 is the first value past the last severity, and -1 catches a check that looks at the upper
  // bound alone.
  for (int level : {5, -1, 1000}) {
    SCOPED_TRACE(level);
    ProcessResult r =
        RunChildCase("LogLevelNameOfEnvironmentLevel", WithEnvironment({{L"LOG_SEVERITY", level}}));
    EXPECT_EQ(r.err, kCheckFailed);
    EXPECT_EQ(r.exit_code, 37u);
    EXPECT_EQ(r.out, "exit handler ran");
  }
}

}  // namespace
}  // namespace mintu_util
