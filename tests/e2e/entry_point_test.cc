// What a user sees when a launcher's data is missing, bad or names no known
// kind of target, and that a child's exit code comes back whole.
#include <string>
#include <vector>

#include "tests/e2e/launcher_fixture.h"

namespace zorvu::testing {
namespace {

class EntryPointTest : public LauncherTest {
 protected:
  // A Python target whose interpreter is the fake that records its start.
  std::wstring PythonTarget() {
    std::wstring python = Fake(L"bin\\python.exe");
    return Stamp(L"app.exe", {{"binary_type", "Python"},
                              {"workspace_name", "ws"},
                              {"symlink_runfiles_enabled", "0"},
                              {"python_bin_path", Utf8(python)},
                              {"python_file_short_path", "main.py"}});
  }
};

std::string Trailer(uint64_t n) {
  std::string bytes;
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
  return bytes;
}

TEST_F(EntryPointTest, NoDataAppended) {
  std::wstring exe = dir / L"plain.exe";
  StampLauncherRaw(exe, Trailer(0));
  ProcessResult r = Run(exe);
  EXPECT_EQ(r.err,
            "LAUNCHER ERROR: No data appended, cannot launch anything!\r\n"
            "LAUNCHER ERROR: Failed to parse launch info.\r\n");
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_EQ(r.out, "");
}

TEST_F(EntryPointTest, BadRecordGivesTheReasonThenTheFatalLine) {
  std::wstring exe = dir / L"bad.exe";
  StampLauncherRaw(exe, std::string("binary_type=Bash\0abc\0", 21) + Trailer(21));
  ProcessResult r = Run(exe);
  EXPECT_EQ(r.err,
            "LAUNCHER ERROR: Cannot find equal symbol in line: abc\r\n"
            "LAUNCHER ERROR: Failed to parse launch info.\r\n");
  EXPECT_EQ(r.exit_code, 1u);
}

TEST_F(EntryPointTest, MissingBinaryTypeHasOneLineFeed) {
  ProcessResult r = Run(Stamp(L"t.exe", {{"workspace_name", "ws"}}));
  EXPECT_EQ(r.err, "LAUNCHER ERROR: Cannot find key \"binary_type\" from launch data.\r\n");
  EXPECT_EQ(r.exit_code, 1u);
}

TEST_F(EntryPointTest, UnknownBinaryTypes) {
  for (const char* type : {"python", "Python ", " Bash", "", "bash", "JAVA", "Perl"}) {
    SCOPED_TRACE(type);
    // No workspace_name: the type is checked before any launcher is made.
    ProcessResult r = Run(Stamp(L"t.exe", {{"binary_type", type}}));
    EXPECT_EQ(r.err, "LAUNCHER ERROR: Unknown binary type, cannot launch anything.\r\n");
    EXPECT_EQ(r.exit_code, 1u);
  }
}

TEST_F(EntryPointTest, MissingBaseKeysEndInAnEmptyLine) {
  ProcessResult r = Run(Stamp(L"t.exe", {{"binary_type", "Python"}}));
  EXPECT_EQ(r.err, "LAUNCHER ERROR: Cannot find key \"workspace_name\" from launch data.\r\n\r\n");
  EXPECT_EQ(r.exit_code, 1u);

  r = Run(Stamp(L"t.exe", {{"binary_type", "Bash"}, {"workspace_name", "ws"}}));
  EXPECT_EQ(r.err,
            "LAUNCHER ERROR: Cannot find key \"symlink_runfiles_enabled\" from launch "
            "data.\r\n\r\n");
  EXPECT_EQ(r.exit_code, 1u);
}

TEST_F(EntryPointTest, ChildExitCodeComesBackWhole) {
  std::wstring exe = PythonTarget();
  // 259 is STILL_ACTIVE: a real exit code all the same, not a sign of a lost one.
  for (uint32_t code : {0u, 3u, 255u, 256u, 259u, 4242u, 0xC0000005u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(code);
    ProcessResult r = Run(exe, {}, {{L"FAKE_EXIT_CODE", std::to_wstring(code)}});
    EXPECT_EQ(r.exit_code, code);
    EXPECT_EQ(r.err, "");
  }
}

// The launcher parses its own command line as the C runtime does, without
// expanding wildcards: a pattern that names files beside it stays a pattern.
TEST_F(EntryPointTest, ArgumentsArriveAsTheRuntimeParsesThem) {
  std::wstring exe = PythonTarget();
  const std::vector<std::wstring> args = {L"*", L"*.exe", L"bin\\*", L"a\"b", L"", L"c d\\"};
  ProcessResult r = Run(exe, args, {}, dir.path());
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  std::vector<std::wstring> argv = Child(L"python").argv;
  ASSERT_EQ(argv.size(), 2 + args.size());
  EXPECT_EQ(std::vector<std::wstring>(argv.begin() + 2, argv.end()), args);
}

}  // namespace
}  // namespace zorvu::testing
