// The bridge client against the real host service: the host's bash, python3
// and jar run, and their output and exit codes come back byte for byte.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/bridge/bridge_endpoint.h"
#include "tests/support/test_support.h"
#include "tools/bridge/client.h"

namespace zorvu::bridge::testing {
namespace {

using zorvu::testing::CommandLineOf;
using zorvu::testing::EnvChanges;
using zorvu::testing::ProcessOptions;
using zorvu::testing::ProcessResult;
using zorvu::testing::ReadFileBytes;
using zorvu::testing::RunProcess;
using zorvu::testing::TempDir;
using zorvu::testing::Utf8;
using zorvu::testing::WriteFileBytes;

// Each call of Run starts one client process, waits for it and gives back both streams and the
// exit code. Bash is Run with a shell script in front. A test without a service is skipped in
// SetUp, so the test bodies can use endpoint without a check.
class BridgeServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::optional<BridgeEndpoint> found = FindBridgeEndpoint();
    if (!found) GTEST_SKIP() << kNoServiceReason;
    endpoint = *found;
  }

  // Runs the client copied as `name` (bash.exe, python.exe, jar.exe).
  ProcessResult Run(const std::wstring& name, const std::vector<std::wstring>& arguments,
                    EnvChanges env = {}, const std::wstring& cwd = L"Z:\\tmp") {
    // The client asks for the program that its own file name gives, so a copy called perl.exe asks
    // for "perl". Hence the copy is made under the name that the test wants.
    const std::wstring program = dir / name;
    InstallBridgeClient(program);
    std::vector<std::wstring> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ProcessOptions options;
    options.cwd = cwd;
    options.env = EndpointEnv(endpoint);
    options.env.emplace_back(L"ZORVU_BRIDGE_DEBUG", std::nullopt);
    // The caller's changes go last so that they win over the lines above: RefusesAWrongToken
    // replaces the token this way, and TellsWhatItReceivedAndSent turns on the debug text that was
    // unset just before.
    options.env.insert(options.env.end(), env.begin(), env.end());
    return RunProcess(CommandLineOf(argv), options);
  }

  ProcessResult Bash(const std::wstring& script, const std::vector<std::wstring>& operands = {},
                     EnvChanges env = {}, const std::wstring& cwd = L"Z:\\tmp") {
    // bash -c takes the word after the script as $0, so the fixed "bash" fills that place and the
    // first operand becomes $1.
    std::vector<std::wstring> arguments = {L"-c", script, L"bash"};
    arguments.insert(arguments.end(), operands.begin(), operands.end());
    return Run(L"bash.exe", arguments, env, cwd);
  }

  BridgeEndpoint endpoint;
  TempDir dir;
};

TEST_F(BridgeServiceTest, ArgumentsArriveByteForByte) {
  // A NUL marks the end of each argument, since no argument can hold one, so the empty argument
  // shows as two NULs in a row. The last two operands hold drive paths behind an @ and inside a
  // flag, which stay as they are.
  ProcessResult result = Bash(L"printf '%s\\0' \"$0\" \"$@\"; exit 9",
                              {L"a b", L"", L" \"quoted\" ", L"back\\slash\\\\", L"tab\there",
                               L"\u00e9 \u65e5\u672c \U0001F600", L"@Z:\\tmp\\x", L"-Dx=Z:\\tmp"});
  std::string expected;
  for (const char* piece :
       {"bash", "a b", "", " \"quoted\" ", "back\\slash\\\\", "tab\there",
        "\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80", "@Z:\\tmp\\x", "-Dx=Z:\\tmp"}) {
    expected += piece;
    expected.push_back('\0');
  }
  EXPECT_EQ(result.out, expected);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_code, 9u);
}

TEST_F(BridgeServiceTest, ExitCodesComeBack) {
  // Host exit codes are 0..255 (exit 300 is 44 there); a signal N comes
  // back as 256 + N.
  const std::vector<std::pair<std::wstring, uint32_t>> table = {
      {L"exit 0", 0},
      {L"exit 1", 1},
      {L"exit 255", 255},
      {L"exit 300", 44},
      {L"kill -TERM $$", kSignalExitBase + 15},
      {L"kill -KILL $$", kSignalExitBase + 9},
  };
  // $$ is the shell's own process id, so the kill rows end bash itself. SIGTERM is 15 and comes
  // back as 256 + 15 = 271, which no ordinary exit can give.
  for (const auto& [script, code] : table) {
    ProcessResult result = Bash(script);
    EXPECT_EQ(result.exit_code, code) << Utf8(script) << "\n" << result.err;
  }
}

TEST_F(BridgeServiceTest, BothStreamsArriveApartAndWhole) {
  // Three million bytes are far more than a pipe holds at once, so output that is cut short shows
  // up here. The CR LF after o2 and the missing line end after e2 must come back unchanged.
  ProcessResult result = Bash(
      L"printf 'o1\\n'; printf 'e1\\n' >&2; printf 'o2\\r\\n'; printf 'e2' >&2; "
      L"head -c 3000000 /dev/zero | tr '\\0' x");
  EXPECT_EQ(result.out, "o1\no2\r\n" + std::string(3000000, 'x'));
  EXPECT_EQ(result.err, "e1\ne2");
  EXPECT_EQ(result.exit_code, 0u);
}

TEST_F(BridgeServiceTest, DrivePathsNameTheSameFilesOnTheHost) {
  WriteFileBytes(dir / L"one \u00e9.txt", "1");
  WriteFileBytes(dir / L"sub dir\\two.txt", "2");
  const std::wstring list = (dir / L"one \u00e9.txt") + L";" + (dir / L"sub dir\\two.txt") + L";";
  std::wstring slashed = dir / L"sub dir/two.txt";
  // $1 and $2 print "12". The list's final semicolon must have become a colon, which ${3: -1}
  // prints. IFS=: then splits $3 at colons alone, so the blank in "sub dir" does no harm and the
  // two files print "12" again.
  ProcessResult result = Bash(
      L"cat \"$1\" \"$2\"; printf '%s' \"${3: -1}\"; IFS=:; for p in $3; do cat \"$p\"; done; "
      L"printf '|%s' \"$4\" \"$5\"",
      {dir / L"one \u00e9.txt", slashed, list, L"Z:\\tmp\\no such\\dir\\", L"Z:/usr/bin"});
  EXPECT_EQ(result.out, "12:12|/tmp/no such/dir/|/usr/bin");
  EXPECT_EQ(result.err, "");
}

TEST_F(BridgeServiceTest, RunsInTheMappedWorkingDirectory) {
  WriteFileBytes(dir / L"here.txt", "here");
  ProcessResult in_temp = Bash(L"cat here.txt", {}, {}, dir.path());
  EXPECT_EQ(in_temp.out, "here");
  ProcessResult in_tmp = Bash(L"pwd");
  EXPECT_EQ(in_tmp.out, "/tmp\n");
}

TEST_F(BridgeServiceTest, OnlyTheLaunchVariablesCross) {
  // ${NAME-text} gives the text for an unset variable but not for an empty one. ${PATH%%:*} cuts
  // at the first colon and leaves the launch's first entry. The closing command -v sets the exit
  // code, which is 0 only if cat is found on PATH.
  ProcessResult result = Bash(
      L"printf '%s\\n' \"$RUNFILES_DIR\" \"$RUNFILES_MANIFEST_ONLY\" \"$RUNFILES_MANIFEST_FILE\" "
      L"\"$JAVA_RUNFILES\" \"${PATH%%:*}\" \"${ZORVU_BRIDGE_TOKEN-no token}\" "
      L"\"${ZORVU_BRIDGE_PORT-no port}\" \"${OTHER_VARIABLE-no other}\"; command -v cat >/dev/null",
      {},
      {{L"RUNFILES_DIR", L"Z:\\tmp\\app.runfiles"},
       {L"RUNFILES_MANIFEST_ONLY", L"1"},
       {L"RUNFILES_MANIFEST_FILE", L"Z:/tmp/app.runfiles/MANIFEST"},
       {L"JAVA_RUNFILES", L"Z:\\tmp\\j.runfiles"},
       {L"PATH", L"Z:\\tmp\\bin;Z:\\opt"},
       {L"OTHER_VARIABLE", L"x"}});
  EXPECT_EQ(result.out,
            "/tmp/app.runfiles\n1\n/tmp/app.runfiles/MANIFEST\n/tmp/j.runfiles\n/tmp/bin\n"
            "no token\nno port\nno other\n");
  EXPECT_EQ(result.exit_code, 0u) << "the host's own PATH must follow the launch's";
}

TEST_F(BridgeServiceTest, AVariableUnsetOnWindowsIsUnsetOnTheHost) {
  ProcessResult result =
      Bash(L"printf '%s' \"${RUNFILES_DIR-unset}\"", {}, {{L"RUNFILES_DIR", std::nullopt}});
  EXPECT_EQ(result.out, "unset");
}

TEST_F(BridgeServiceTest, PythonSeesItsArgv) {
  ProcessResult result =
      Run(L"python.exe",
          {L"-c", L"import sys; print(sys.argv[1:]); sys.stderr.write('e\\n'); sys.exit(5)", L"a b",
           L"\u00e9", L"Z:\\tmp\\p"});
  EXPECT_EQ(result.out, "['a b', '\xc3\xa9', '/tmp/p']\n");
  EXPECT_EQ(result.err, "e\n");
  EXPECT_EQ(result.exit_code, 5u);
}

TEST_F(BridgeServiceTest, JarReadsAnArgumentFileWithHostPaths) {
  WriteFileBytes(dir / L"in dir\\hello.txt", "hello");
  std::string base = Utf8(dir.path());
  for (char& c : base) {
    if (c == '\\') c = '/';
  }
  // Forward slashes: in an argument file a backslash inside quotes escapes.
  WriteFileBytes(dir / L"args.txt",
                 "cf \"" + base + "/out.jar\"\r\n-C \"" + base + "/in dir\" hello.txt\r\n");
  // The client reads the file named after the @ and sends its text with the drive paths rewritten,
  // so the host's jar can open them.
  ProcessResult result = Run(L"jar.exe", {L"@" + (dir / L"args.txt")}, {}, dir.path());
  EXPECT_EQ(result.err, "");
  ASSERT_EQ(result.exit_code, 0u);
  EXPECT_EQ(ReadFileBytes(dir / L"out.jar").substr(0, 4), std::string("PK\x03\x04", 4));
}

TEST_F(BridgeServiceTest, TellsWhatItReceivedAndSent) {
  // Run is used directly, without the extra $0 word that Bash adds, so the path is argv[3]: the
  // client is 0, -c is 1 and the script is 2. The sent arguments keep these numbers.
  ProcessResult result =
      Run(L"bash.exe", {L"-c", L"exit 0", L"Z:\\tmp\\dbg"}, {{L"ZORVU_BRIDGE_DEBUG", L"1"}});
  const std::string program = Utf8(dir / L"bash.exe");
  for (const std::string& line :
       {"bridge: received argv[0]=" + program + "\n",
        std::string("bridge: received argv[3]=Z:\\tmp\\dbg\n"),
        std::string("bridge: received cwd=Z:\\tmp\n"), std::string("bridge: sent program=bash\n"),
        std::string("bridge: sent cwd=/tmp\n"), std::string("bridge: sent arg[3]=/tmp/dbg\n")}) {
    EXPECT_NE(result.err.find(line), std::string::npos) << line << "in:\n" << result.err;
  }
  EXPECT_EQ(result.exit_code, 0u);
}

TEST_F(BridgeServiceTest, RefusesAProgramOffItsList) {
  ProcessResult result = Run(L"perl.exe", {L"-e", L"1"});
  EXPECT_EQ(result.err,
            "bridge: refused: unknown program \"perl\" (known: bash, jar, java, python)\n");
  EXPECT_EQ(result.exit_code, kExitRefused);
}

TEST_F(BridgeServiceTest, RefusesAWrongToken) {
  std::wstring wrong = endpoint.token;
  // Changes just the last character, so the token keeps its length: a final 0 becomes 1 and
  // anything else becomes 0. The token must not be empty.
  wrong.back() = wrong.back() == L'0' ? L'1' : L'0';
  ProcessResult result = Bash(L"exit 0", {}, {{L"ZORVU_BRIDGE_TOKEN", wrong}});
  EXPECT_EQ(result.err, "bridge: refused: bad token\n");
  EXPECT_EQ(result.exit_code, kExitRefused);
}

}  // namespace
}  // namespace zorvu::bridge::testing
