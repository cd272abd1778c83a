// The product's quoting against the real splitters. Every hard argument,
// quoted by the product and by a helper that quotes every argument (as Rust's
// Quote::Always does), comes back whole from CommandLineToArgvW and from a
// child's C runtime (msvcrt's __wgetmainargs, in a MinGW wmain program). The
// helper never decides when to quote, so a wrong decision in the product
// shows here instead of being mirrored by the oracle; the exact lines stay
// pinned by the plan's own tables.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "launcher/rules/command_line.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {
namespace {

using launcher::CommandLineText;
using launcher::QuoteWindowsArgument;

// Always in quotes. Backslashes count only before a quote, the argument's own
// or the closing one: there 2n + 1 (before its own) or 2n stand for n.
std::wstring QuoteAlways(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
    } else if (c == L'"') {
      quoted.append(2 * backslashes + 1, L'\\');
      quoted += c;
      backslashes = 0;
    } else {
      quoted.append(backslashes, L'\\');
      quoted += c;
      backslashes = 0;
    }
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L'"';
}

struct Quoting {
  const char* name;
  std::wstring (*quote)(const std::wstring&);
};

const Quoting kQuotings[] = {{"the product's", &QuoteWindowsArgument},
                             {"always quoting", &QuoteAlways}};

const std::vector<std::wstring> kHardArguments = {
    L"",
    L" ",
    L"\t",
    L"a b",
    L" leading and trailing ",
    L"a\tb",
    L"\"",
    L"\"\"",
    L"a\"b",
    L"say \"hi\"",
    L"trailing\\",
    L"trailing\\\\",
    L"C:\\my dir\\",
    L"\\\"",
    L"a\\\"b",
    L"a\\\\\"b c",
    L"\\\\server\\share\\",
    L"\u00e9\u4e2d \U0001F600",
    L"%PATH%",
    L"100%",
    L"^",
    L"a^b ^\"",
    L"line\nfeed",
    L"--flag=\"x y\"",
    L"plain",
};

std::vector<std::wstring> QuotedBy(const Quoting& quoting,
                                   const std::vector<std::wstring>& arguments) {
  std::vector<std::wstring> quoted;
  for (const std::wstring& argument : arguments) quoted.push_back(quoting.quote(argument));
  return quoted;
}

// The arguments after the program, as CommandLineToArgvW splits line.
std::vector<std::wstring> ShellSplit(const std::wstring& line) {
  int count = 0;
  wchar_t** split = CommandLineToArgvW(line.c_str(), &count);
  std::vector<std::wstring> arguments;
  for (int i = 1; split != nullptr && i < count; ++i) arguments.push_back(split[i]);
  LocalFree(split);
  return arguments;
}

TEST(QuotingRoundTripTest, CommandLineToArgvWGivesEachArgumentBack) {
  for (const Quoting& quoting : kQuotings) {
    SCOPED_TRACE(quoting.name);
    for (const std::wstring& argument : kHardArguments) {
      const std::wstring line = CommandLineText(L"C:\\x.exe", QuotedBy(quoting, {argument}));
      EXPECT_EQ(ShellSplit(line), std::vector<std::wstring>{argument}) << Utf8(line);
    }
    // Side by side, each argument ends where the next begins.
    EXPECT_EQ(ShellSplit(CommandLineText(L"C:\\x.exe", QuotedBy(quoting, kHardArguments))),
              kHardArguments);
  }
}

TEST(QuotingRoundTripTest, ChildsCRuntimeGivesEveryArgumentBack) {
  TempDir dir;
  const std::wstring child = dir / L"child.exe";
  InstallFake(child);
  ProcessOptions options;
  options.env = {{L"FAKE_RECORD_DIR", dir.path()}};
  for (const Quoting& quoting : kQuotings) {
    SCOPED_TRACE(quoting.name);
    const std::wstring line = CommandLineText(child, QuotedBy(quoting, kHardArguments));
    const ProcessResult run = RunProcess(line, options);
    ASSERT_EQ(run.exit_code, 0u) << run.err;
    const std::vector<FakeRecord> records = ReadFakeRecords(dir.path(), L"child");
    ASSERT_FALSE(records.empty());
    const FakeRecord& record = records.back();
    EXPECT_EQ(record.command_line, line);
    ASSERT_FALSE(record.argv.empty());
    EXPECT_EQ(std::vector<std::wstring>(record.argv.begin() + 1, record.argv.end()),
              kHardArguments);
  }
}

}  // namespace
}  // namespace zorvu::testing
