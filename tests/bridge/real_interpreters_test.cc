// Stamped launchers run the host's real bash and python3 through the bridge:
// the script sees itself as $0 (the main file as sys.argv[0]) and the user's
// arguments exactly, and its exit code comes back through the launcher.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/bridge/bridge_endpoint.h"
#include "tests/bridge/host_dir.h"
#include "tests/support/test_support.h"
#include "tools/bridge/client.h"

namespace zorvu::bridge::testing {
namespace {

using zorvu::testing::CommandLineOf;
using zorvu::testing::EnvChanges;
using zorvu::testing::LaunchRecords;
using zorvu::testing::ProcessOptions;
using zorvu::testing::ProcessResult;
using zorvu::testing::RunProcess;
using zorvu::testing::StampLauncher;
using zorvu::testing::Utf8;
using zorvu::testing::WriteFileBytes;

// What a user passes: blanks, quotes, backslashes (also before a quote and
// at the end, where the launcher doubles them), an empty one, non-ASCII.
const std::vector<std::wstring> kUserArguments = {L"plain",
                                                  L"a b",
                                                  L"",
                                                  L"\"quoted\"",
                                                  L"back\\slash",
                                                  L"a\\\"b",
                                                  L"end\\",
                                                  L"x y\\\\",
                                                  L"tab\there",
                                                  L"\u00e9 \u00fc \u65e5\u672c \U0001F600",
                                                  L"--print_launcher_command_not"};

// The NUL after each piece, the last included, keeps empty arguments visible: {"a", ""} gives
// "a\0\0". It is built with std::string(1, '\0') because appending the literal "\0" would add
// nothing.
std::string NulJoined(const std::vector<std::string>& pieces) {
  std::string out;
  for (const std::string& piece : pieces) out += piece + std::string(1, '\0');
  return out;
}

std::vector<std::string> Utf8All(const std::vector<std::wstring>& texts) {
  std::vector<std::string> out;
  for (const std::wstring& text : texts) out.push_back(Utf8(text));
  return out;
}

// GoogleTest builds a new fixture for each test, so each one has its own HostDir and stamps its
// launcher there.
class BridgeRealInterpreterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::optional<BridgeEndpoint> found = FindBridgeEndpoint();
    // Skipping returns from SetUp and the test body does not run, so a body can rely on endpoint
    // being set.
    if (!found) GTEST_SKIP() << kNoServiceReason;
    endpoint = *found;
    // Both names get the bridge client, not an interpreter. The stamped launchers name these files
    // as their bash and python.
    InstallBridgeClient(dir / L"tools\\bash.exe");
    InstallBridgeClient(dir / L"tools\\python.exe");
  }

  // Runs exe as a user would, in the test's directory, with exe itself as the first element of the
  // command line.
  ProcessResult Launch(const std::wstring& exe, const std::vector<std::wstring>& arguments) {
    ProcessOptions options;
    options.cwd = dir.path();
    options.env = EndpointEnv(endpoint);
    for (const wchar_t* name :
         {L"RUNFILES_DIR", L"RUNFILES_MANIFEST_FILE", L"RUNFILES_MANIFEST_ONLY", L"JAVA_RUNFILES",
          L"ZORVU_BRIDGE_DEBUG"}) {
      // The test may itself run with such variables set. They are listed without a value so that
      // what a script prints comes from the launcher and not from the surrounding run.
      options.env.emplace_back(name, std::nullopt);
    }
    std::vector<std::wstring> argv = {exe};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProcess(CommandLineOf(argv), options);
  }

  // The launcher runs the script as a program ("$0" "$@"): on the host that
  // takes the execute bit, which files written through Wine lack.
  void MakeExecutable(const std::wstring& path) {
    // After -c and its script, the next word becomes $0, so "bash" fills that place and the path
    // arrives as $1.
    ProcessResult r = RunProcess(
        CommandLineOf({dir / L"tools\\bash.exe", L"-c", L"chmod +x \"$1\"", L"bash", path}),
        ProcessOptions{EndpointEnv(endpoint), L"", ""});
    ASSERT_EQ(r.exit_code, 0u) << r.err;
  }

  // A Bash target whose script comes from a manifest.
  std::wstring StampBash(const std::string& script_body) {
    // The file has to exist before MakeExecutable can change it, and it needs the "#!" line
    // because it is run as a program. The manifest's key, "ws/bin/tool.sh", must equal
    // bash_file_rlocationpath, since that is how the launcher finds the script.
    const std::wstring script = dir / L"src\\tool.sh";
    WriteFileBytes(script, "#!/bin/bash\n" + script_body);
    MakeExecutable(script);
    WriteFileBytes(dir / L"tool.exe.runfiles\\MANIFEST", "ws/bin/tool.sh " + Utf8(script) + "\n");
    StampLauncher(dir / L"tool.exe", {{"binary_type", "Bash"},
                                      {"workspace_name", "ws"},
                                      {"symlink_runfiles_enabled", "0"},
                                      {"bash_bin_path", Utf8(dir / L"tools\\bash.exe")},
                                      {"bash_file_rlocationpath", "ws/bin/tool.sh"}});
    return dir / L"tool.exe";
  }

  // A Python target whose main file is in a runfiles directory.
  std::wstring StampPython(const std::string& main_body) {
    // The path is made of the workspace name and python_file_short_path: "ws" and "app/main.py"
    // give ws\app\main.py below the runfiles directory. Change them together.
    WriteFileBytes(dir / L"greet.exe.runfiles\\ws\\app\\main.py", main_body);
    StampLauncher(dir / L"greet.exe", {{"binary_type", "Python"},
                                       {"workspace_name", "ws"},
                                       {"symlink_runfiles_enabled", "1"},
                                       {"python_bin_path", Utf8(dir / L"tools\\python.exe")},
                                       {"python_file_short_path", "app/main.py"}});
    return dir / L"greet.exe";
  }

  BridgeEndpoint endpoint;
  HostDir dir;
};

// Arguments go to stdout and the environment to stderr, so each stream can be compared whole.
// "${PATH%%:*}" cuts PATH at its first colon; the first entry must be the host form of the tools
// directory, where bash.exe lies.
TEST_F(BridgeRealInterpreterTest, BashScriptSeesItselfAndTheArgumentsAndItsCodeComesBack) {
  std::wstring exe = StampBash(
      "printf '%s\\0' \"$0\" \"$@\"\n"
      "printf '%s\\n' \"$RUNFILES_MANIFEST_ONLY\" \"$RUNFILES_MANIFEST_FILE\" \"${PATH%%:*}\" >&2\n"
      "exit 42\n");
  ProcessResult r = Launch(exe, kUserArguments);
  // $0 comes first and must be the script's host path, although the manifest names it by its
  // Windows path.
  std::vector<std::string> expected = {dir.host("src/tool.sh")};
  for (const std::string& argument : Utf8All(kUserArguments)) expected.push_back(argument);
  EXPECT_EQ(r.out, NulJoined(expected));
  EXPECT_EQ(r.err,
            "1\n" + dir.host("tool.exe.runfiles/MANIFEST") + "\n" + dir.host("tools") + "\n");
  EXPECT_EQ(r.exit_code, 42u);
}

TEST_F(BridgeRealInterpreterTest, BashExitCodesComeBackWhole) {
  // The last script ends by signal 15, SIGTERM, instead of an exit call, so its code is counted
  // from kSignalExitBase.
  const std::vector<std::pair<std::string, uint32_t>> table = {
      {"exit 0\n", 0}, {"exit 255\n", 255}, {"kill -TERM $$\n", kSignalExitBase + 15}};
  for (const auto& [body, code] : table) {
    // Each round writes tool.sh and tool.exe anew in the same directory; the launch before it has
    // already returned its exit code.
    EXPECT_EQ(Launch(StampBash(body), {}).exit_code, code) << body;
  }
}

// os.fsencode gives back the bytes of each argument, and sys.stdout.buffer writes them without
// text encoding, so non-ASCII arguments can be compared exactly. Here the launcher passes
// RUNFILES_DIR, as the main file lies in a directory and not behind a manifest.
TEST_F(BridgeRealInterpreterTest, PythonMainFileSeesItsArgvAndItsCodeComesBack) {
  std::wstring exe = StampPython(
      "import os, sys\n"
      "sys.stdout.buffer.write(b''.join(os.fsencode(a) + b'\\0' for a in sys.argv))\n"
      "sys.stderr.write(os.environ['RUNFILES_DIR'] + '\\n')\n"
      "sys.exit(7)\n");
  ProcessResult r = Launch(exe, kUserArguments);
  std::vector<std::string> expected = {dir.host("greet.exe.runfiles/ws/app/main.py")};
  for (const std::string& argument : Utf8All(kUserArguments)) expected.push_back(argument);
  EXPECT_EQ(r.out, NulJoined(expected));
  EXPECT_EQ(r.err, dir.host("greet.exe.runfiles") + "\n");
  EXPECT_EQ(r.exit_code, 7u);
}

// SystemExit with a text makes Python print it to stderr without a traceback and exit with 1, so
// both the message and the code have to cross the bridge.
TEST_F(BridgeRealInterpreterTest, PythonFailureReachesTheUser) {
  std::wstring exe = StampPython("raise SystemExit('it went wrong')\n");
  ProcessResult r = Launch(exe, {});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "it went wrong\n");
  EXPECT_EQ(r.exit_code, 1u);
}

}  // namespace
}  // namespace zorvu::bridge::testing
