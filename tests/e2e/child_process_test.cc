// The command line a launch builds, the child's view of its arguments, the
// print mode, and what happens when the child cannot start.
#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/launcher_fixture.h"

namespace zorvu::testing {
namespace {

// Stamps launch data onto launcher executables, runs them, and compares what comes out with what
// the fake interpreter recorded about its own start. SetUp prepares one Python target whose
// python, exe and main_file the tests share, and expected command lines are built from those same
// strings. A test has to call Run before it reads Child or counts Children, since a record exists
// only once the fake has started. The BuildCommandLine tests at the end skip the launch and call
// the quoting code directly, so that exact lengths can be checked without any paths of the
// machine.
class ChildProcessTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    python = Fake(L"bin\\python.exe");
    exe = Stamp(L"app.exe", {{"binary_type", "Python"},
                             {"workspace_name", "ws"},
                             {"symlink_runfiles_enabled", "0"},
                             {"python_bin_path", Utf8(python)},
                             {"python_file_short_path", "main.py"}});
    // Only the directory is expected in lower case, and the separators stay mixed: backslashes up
    // to the runfiles directory, forward slashes after it. Comparisons are exact, so a launcher
    // that normalised the path would fail here.
    main_file = AsciiLower(dir.path()) + L"\\app.exe.runfiles/ws/main.py";
  }

  // python and main_file are what the child should see as argv[0] and argv[1]; exe is the launcher
  // to run.
  std::wstring python, exe, main_file;
};

// Pieces whose quoting is easy to get wrong, and every pair of them.
std::vector<std::wstring> AwkwardArguments() {
  const std::vector<std::wstring> pieces = {
      L"",     L" ",        L"\t",    L"\"",           L"\\",       L"\\\\",
      L"\\\"", L"a b",      L"\n",    L"\u00e9\u4e2d", L"x\\\\\"y", L"end\\\\",
      L"\"\"", L"a\\b\\ c", L"plain", L"--flag=v"};
  // A separate copy, because the loops below walk pieces while arguments grows. 16 pieces and 16 *
  // 16 pairs make 272 arguments in one launch.
  std::vector<std::wstring> arguments = pieces;
  for (const auto& a : pieces) {
    // Pairs reach cases no single piece has: "a b" followed by one backslash needs quotes, and the
    // backslash then stands right before the closing quote and must be doubled.
    for (const auto& b : pieces) arguments.push_back(a + b);
  }
  return arguments;
}

TEST_F(ChildProcessTest, ChildReceivesExactlyTheArgumentsGiven) {
  std::vector<std::wstring> arguments = AwkwardArguments();
  ProcessResult r = Run(exe, arguments);
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  FakeRecord child = Child(L"python");
  std::vector<std::wstring> expected = {python, main_file};
  expected.insert(expected.end(), arguments.begin(), arguments.end());
  EXPECT_EQ(child.argv, expected);        // the child's own C runtime
  EXPECT_EQ(child.argv_shell, expected);  // CommandLineToArgvW
}

TEST_F(ChildProcessTest, CommandLineIsQuotedExecutableThenQuotedArguments) {
  ProcessResult r = Run(exe, {L"plain", L"a b", L"", L"C:\\my dir\\", L"C:\\dir\\", L"a\\\\\"b",
                              L"\"", L"line\nfeed"});
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  EXPECT_EQ(Child(L"python").command_line,
            L"\"" + python + L"\" " + main_file +
                L" plain \"a b\" \"\" \"C:\\my dir\\\\\" C:\\dir\\ \"a\\\\\\\\\\\"b\" \"\\\"\" "
                L"line\nfeed");
}

// The output has one item a line: the executable bare, the arguments quoted as for a real start,
// and the switch itself still among them. Text beyond ASCII comes out as UTF-8, so the two
// characters of the last argument are five bytes.
TEST_F(ChildProcessTest, PrintLauncherCommandShowsInsteadOfStarting) {
  ProcessResult r = Run(exe, {L"a b", L"--print_launcher_command", L"\u00e9\u4e2d"});
  EXPECT_EQ(r.exit_code, 0u);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, Utf8(python) + "\r\n" + Utf8(main_file) +
                       "\r\n\"a b\"\r\n--print_launcher_command\r\n\xc3\xa9\xe4\xb8\xad\r\n");
  EXPECT_EQ(Children(L"python"), 0u);
}

// A print that could not be written fails, with the system's reason, and
// still starts nothing.
struct UnwritableCase {
  const char* name;
  StandardOutput output;
  const wchar_t* file;
  DWORD error;
};

void PrintTo(const UnwritableCase& c, std::ostream* out) { *out << c.name; }

class UnwritableOutputTest : public ChildProcessTest,
                             public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableOutputTest, APrintThatWasNotWrittenFails) {
  const UnwritableCase& c = GetParam();
  const std::wstring java = Fake(L"jdk\\java.exe");
  const std::wstring java_exe = Stamp(L"java_app.exe", {{"binary_type", "Java"},
                                                        {"workspace_name", "ws"},
                                                        {"symlink_runfiles_enabled", "0"},
                                                        {"java_bin_path", Utf8(java)}});
  const std::string expected =
      "LAUNCHER ERROR: Cannot write to standard output: (error: " + std::to_string(c.error) +
      "): " + InTextMode(SystemText(c.error)) + "\r\n";
  ProcessOptions options;
  options.standard_output = c.output;
  if (c.file != nullptr) options.output_file = c.file;
  const struct {
    std::wstring program;
    std::vector<std::wstring> args;
  } prints[] = {{exe, {L"a b", L"--print_launcher_command"}}, {java_exe, {L"--print_javabin"}}};
  for (const auto& print : prints) {
    SCOPED_TRACE(Utf8(print.args.back()));
    ProcessResult r = RunWith(options, print.program, print.args);
    EXPECT_EQ(r.err, expected);
    EXPECT_EQ(r.exit_code, 1u);
  }
  EXPECT_EQ(Children(L"python"), 0u);
  EXPECT_EQ(Children(L"java"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, UnwritableOutputTest,
    ::testing::Values(
        UnwritableCase{"NoHandle", StandardOutput::kNoHandle, nullptr, ERROR_INVALID_HANDLE},
        UnwritableCase{"PipeWithoutReader", StandardOutput::kReaderGone, nullptr, ERROR_NO_DATA},
        // Wine maps the host's full device, whose writes fail with ENOSPC.
        UnwritableCase{"FullDevice", StandardOutput::kFile, L"Z:\\dev\\full", ERROR_DISK_FULL}),
    [](const ::testing::TestParamInfo<UnwritableCase>& info) { return info.param.name; });

// Neither a suffix nor a prefix turns the print mode on; both arguments are passed over as
// ordinary ones and the child starts.
TEST_F(ChildProcessTest, PrintSwitchMustBeAWholeArgument) {
  ASSERT_EQ(Run(exe, {L"--print_launcher_command=1", L"x--print_launcher_command"}).exit_code, 0u);
  EXPECT_EQ(Children(L"python"), 1u);
}

// The child's command line at the limit and one past it. Windows counts the
// NUL in its 32,767; Wine cuts a longer line short without a word, so the
// child's own view shows whether the last character arrived.
struct LimitCase {
  const char* name;
  size_t length;  // of the child's command line
  // Whether the child is expected to start; if not, the launch must end with exit code 1 and no
  // record.
  bool starts;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class CommandLineLimitTest : public ChildProcessTest,
                             public ::testing::WithParamInterface<LimitCase> {};

TEST_P(CommandLineLimitTest, LongestLineArrivesWholeOneMoreIsFatal) {
  // The launcher's own command line is shorter than the child's, so it
  // reaches the launcher whole.
  size_t fixed = 2 + python.size() + 1 + main_file.size() + 1;
  // fixed counts the two quotes, both paths and the two spaces, so the argument fills the line to
  // exactly the wanted length. One character less is filled here to leave room for the z, which
  // differs from the rest and marks the true end.
  std::wstring argument(GetParam().length - fixed - 1, L'x');
  argument.push_back(L'z');
  ProcessResult r = Run(exe, {argument});
  std::wstring command = L"\"" + python + L"\" " + main_file + L" " + argument;
  // Guards the arithmetic above: if the quoting or the paths changed, the case would no longer sit
  // on its side of the limit.
  ASSERT_EQ(command.size(), GetParam().length);
  if (GetParam().starts) {
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0u);
    FakeRecord child = Child(L"python");
    EXPECT_EQ(child.command_line, command);
    EXPECT_EQ(child.argv, (std::vector<std::wstring>{python, main_file, argument}));
  } else {
    EXPECT_EQ(r.err, "LAUNCHER ERROR: Command line too long: " + Utf8(command.substr(0, 1000)) +
                         "... (" + std::to_string(command.size()) + " characters)\r\n");
    EXPECT_EQ(r.exit_code, 1u);
    EXPECT_EQ(Children(L"python"), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Sides, CommandLineLimitTest,
                         ::testing::Values(LimitCase{"Longest32766Starts", 32766, true},
                                           LimitCase{"OneMore32767IsFatal", 32767, false},
                                           LimitCase{"Buffer32768IsFatal", 32768, false}),
                         [](const ::testing::TestParamInfo<LimitCase>& info) {
                           return std::string(info.param.name);
                         });

// Here the launch data alone makes the line too long, with no user arguments. The message cuts the
// text at 1000 characters but still gives the full length, which is over 100,000.
TEST_F(ChildProcessTest, TooLongCommandLineShowsItsFirst1000Characters) {
  std::wstring long_exe =
      Stamp(L"long.exe", {{"binary_type", "Python"},
                          {"workspace_name", "ws"},
                          {"symlink_runfiles_enabled", "0"},
                          {"python_bin_path", Utf8(python)},
                          {"python_file_short_path", std::string(100000, 'm')}});
  ProcessResult r = Run(long_exe);
  std::wstring command = L"\"" + python + L"\" " + AsciiLower(dir.path()) +
                         L"\\long.exe.runfiles/ws/" + std::wstring(100000, L'm');
  EXPECT_EQ(r.err, "LAUNCHER ERROR: Command line too long: " + Utf8(command.substr(0, 1000)) +
                       "... (" + std::to_string(command.size()) + " characters)\r\n");
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_EQ(Children(L"python"), 0u);
}

// The child's environment is the launcher's with the launch's changes: a
// variable the parent spells in another case is the same variable, and the
// hidden per-drive entries stay. (Wine adds variables of its own to every
// child's block, so its order is checked where it is given, in the executor's
// tests.)
TEST_F(ChildProcessTest, ChildEnvironmentHasOneVariablePerNameAndKeepsTheDriveEntries) {
  const std::wstring bash = Fake(L"tools\\bin\\bash.exe");
  const std::wstring tool = Stamp(L"tool.exe", {{"binary_type", "Bash"},
                                                {"workspace_name", "ws"},
                                                {"symlink_runfiles_enabled", "0"},
                                                {"bash_bin_path", Utf8(bash)},
                                                {"bash_file_rlocationpath", "ws/t.sh"}});
  ProcessResult r = Run(tool, {},
                        {{L"PATH", std::nullopt},
                         {L"Path", L"C:\\p"},
                         {L"=C:", L"C:\\users"},
                         {L"Runfiles_Dir", L"C:\\stale"},
                         {L"FAKE_RECORD_BLOCK", L"1"}});
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  const std::vector<std::wstring> block = Child(L"bash").block;
  auto entries_of = [&block](const std::wstring& name) {
    std::vector<std::wstring> found;
    for (const std::wstring& entry : block) {
      if (entry.size() > name.size() && entry[name.size()] == L'=' &&
          CompareStringOrdinal(entry.c_str(), static_cast<int>(name.size()), name.c_str(),
                               static_cast<int>(name.size()), TRUE) == CSTR_EQUAL) {
        found.push_back(entry);
      }
    }
    return found;
  };
  EXPECT_EQ(entries_of(L"PATH"),
            std::vector<std::wstring>{L"PATH=" + (dir / L"tools\\bin") + L";C:\\p"});
  EXPECT_EQ(entries_of(L"RUNFILES_DIR"), std::vector<std::wstring>{L"RUNFILES_DIR=c:\\stale"});
  EXPECT_EQ(entries_of(L"=C:"), std::vector<std::wstring>{L"=C:=C:\\users"});
}

TEST_F(ChildProcessTest, MissingInterpreterIsReportedWithTheSystemError) {
  std::wstring bash_exe = Stamp(L"tool.exe", {{"binary_type", "Bash"},
                                              {"workspace_name", "ws"},
                                              {"symlink_runfiles_enabled", "0"},
                                              {"bash_bin_path", "C:/nowhere/bash.exe"},
                                              {"bash_file_rlocationpath", "ws/t.sh"}});
  ProcessResult r = Run(bash_exe, {L"a b"});
  std::wstring script = AsciiLower(dir.path()) + L"\\tool.exe.runfiles/ws/t.sh";
  // The script's path becomes $0 of the -c command and the user's arguments become $@. The message
  // names bash.exe without the directory given in the launch data.
  std::string command = "\"bash.exe\" -c \"\\\"$0\\\" \\\"$@\\\"\" " + Utf8(script) + " \"a b\"";
  EXPECT_EQ(r.err, "LAUNCHER ERROR: Cannot launch process: " + command +
                       "\r\nReason: (error: 2): " + InTextMode(SystemText(2)) + "\r\n");
  // A failed start passes the system's error on as the exit code, here 2 for a file not found,
  // unlike the 1 of a line that is too long.
  EXPECT_EQ(r.exit_code, 2u);
}

// The search takes PATH from outside: an entry the launcher cannot make
// absolute stops the launch with the conversion's message, at the search.
TEST_F(ChildProcessTest, SearchPathEntryWithoutAnAbsoluteFormStopsTheLaunch) {
  const std::wstring tool = Stamp(L"tool.exe", {{"binary_type", "Bash"},
                                                {"workspace_name", "ws"},
                                                {"symlink_runfiles_enabled", "0"},
                                                {"bash_bin_path", "bash.exe"},
                                                {"bash_file_rlocationpath", "ws/t.sh"}});
  const ProcessResult r = Run(tool, {}, {{L"PATH", L"\\\\server\\share\\bin"}});
  EXPECT_EQ(r.err,
            "LAUNCHER ERROR: Couldn't convert \\\\server\\share\\bin\\bash.exe to absolute "
            "Windows path: network paths are unsupported\r\n");
  EXPECT_EQ(r.exit_code, 1u);
}

}  // namespace
}  // namespace zorvu::testing
