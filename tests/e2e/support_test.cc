// The test infrastructure itself: if these fail, nothing else can be trusted.
#include <cstdio>
#include <cstdlib>

#include "gtest/gtest.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {
namespace {

// Checks the helpers the other tests stand on: running child processes and reading the fake
// interpreter's record. One test runs a child case and expects its two streams and exit code back
// separately. The other launches the fake as bash.exe with awkward arguments and a changed
// environment, then compares the record with what was sent.
CHILD_CASE(WritesAndExits) {
  fputs("to stderr\n", stderr);
  fputs("to stdout", stdout);
  fflush(nullptr);
  exit(7);
}

TEST(SupportTest, ChildCaseCapturesStreamsAndExitCode) {
  ProcessResult r = RunChildCase("WritesAndExits");
  EXPECT_EQ(r.exit_code, 7u);
  EXPECT_EQ(r.out, "to stdout");
  // stderr is in text mode, so the LF written arrives as CR LF.
  EXPECT_EQ(r.err, "to stderr\r\n");
}

TEST(SupportTest, FakeRecordsArgumentsEnvironmentAndFiles) {
  TempDir dir;
  InstallFake(dir / L"bash.exe");
  // The explicit length keeps the bytes after the NUL.
  WriteFileBytes(dir / L"flags.txt", std::string("a\0b\r\n", 5));
  std::vector<std::wstring> argv = {
      dir / L"bash.exe",          L"", L"a b", L"x\\\"y", L"tail\\", L"\u00e9\u4e2d",
      L"@" + (dir / L"flags.txt")};
  ProcessOptions options;
  options.env = {{L"FAKE_RECORD_DIR", dir.path()},
                 {L"FAKE_EXIT_CODE_BASH", L"0xC0000005"},
                 {L"RUNFILES_DIR", L"C:\\r f"},
                 {L"JAVA_RUNFILES", std::nullopt},
                 {L"FAKE_STDOUT", L"out\u00e9"}};
  ProcessResult r = RunProcess(CommandLineOf(argv), options);
  EXPECT_EQ(r.exit_code, 0xC0000005u);
  EXPECT_EQ(r.out, "out\xc3\xa9");
  FakeRecord record = ReadFakeRecord(dir.path(), L"bash");
  EXPECT_EQ(record.argv, argv);
  EXPECT_EQ(record.argv_shell, argv);
  EXPECT_EQ(record.command_line, CommandLineOf(argv));
  EXPECT_EQ(record.env[L"RUNFILES_DIR"], L"C:\\r f");
  // A value of nullopt removes the variable from the child's environment.
  EXPECT_EQ(record.env.count(L"JAVA_RUNFILES"), 0u);
  // Files are recorded by argument index; argument 6 is the flag file, named with a leading @.
  EXPECT_EQ(record.files[6], std::string("a\0b\r\n", 5));
}

}  // namespace
}  // namespace zorvu::testing
