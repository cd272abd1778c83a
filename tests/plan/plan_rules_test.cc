// The pure rules of a launch plan, as tables: quoting and the command line,
// the print modes, the runfiles variables, and what bash, python and java
// are handed. Portable: built for Windows (run under Wine) and for the host.
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "launcher/rules/command_line.h"
#include "launcher/rules/interpreter_arguments.h"
#include "launcher/rules/launch_plan.h"
#include "launcher/rules/program_search.h"

namespace zorvu::launcher {
namespace {

using Arguments = std::vector<std::wstring>;

struct QuoteCase {
  std::wstring argument;
  std::wstring quoted;
};

TEST(QuoteWindowsArgumentTest, InverseOfTheRuntimesSplitting) {
  const QuoteCase cases[] = {
      {L"", L"\"\""},
      {L"abc", L"abc"},
      {L"a b", L"\"a b\""},
      {L"\t", L"\"\t\""},
      {L"C:\\dir\\", L"C:\\dir\\"},              // no blank: backslashes alone
      {L"C:\\my dir\\", L"\"C:\\my dir\\\\\""},  // trailing run doubled
      {L"\"", L"\"\\\"\""},                      // a quote alone
      {L"a\\\\\"b", L"\"a\\\\\\\\\\\"b\""},      // 2 backslashes + quote: 5 and the quote
      {L"a\\b c", L"\"a\\b c\""},                // before another character: kept
      {L"line\nfeed", L"line\nfeed"},            // a line feed does not separate
      {L"\u00e9 \u4e2d", L"\"\u00e9 \u4e2d\""},
  };
  for (const QuoteCase& c : cases) {
    EXPECT_EQ(QuoteWindowsArgument(c.argument), c.quoted) << ::testing::PrintToString(c.argument);
  }
}

TEST(CommandLineTextTest, QuotedExecutableThenTheArgumentsAsGiven) {
  EXPECT_EQ(CommandLineText(L"C:\\x.exe", {}), L"\"C:\\x.exe\"");
  // The executable is quoted whatever it holds; arguments are already quoted.
  EXPECT_EQ(CommandLineText(L"bash.exe", {L"-c", L"\"a b\"", L""}), L"\"bash.exe\" -c \"a b\" ");
}

// Windows' 32,767 counts the NUL: 32,766 characters are the longest line.
TEST(BuildCommandLineTest, AcceptsUpTo32766Characters) {
  const std::wstring executable = L"C:\\x.exe";
  // Two quotes, 8 characters of path and one blank make 11, so the argument has 32755 characters
  // and the line exactly 32766.
  const std::wstring argument(32766 - 2 - executable.size() - 1, L'a');
  const Result<std::wstring> line = BuildCommandLine(executable, {argument});
  ASSERT_TRUE(line.ok());
  EXPECT_EQ(line.value(), L"\"C:\\x.exe\" " + argument);
  EXPECT_EQ(line.value().size(), 32766u);
}

TEST(BuildCommandLineTest, Refuses32767CharactersShowingTheFirst1000) {
  // One character more than the longest line: 11 + 32756 = 32767.
  const std::wstring argument(32767 - 2 - 8 - 1, L'a');
  const Result<std::wstring> line = BuildCommandLine(L"C:\\x.exe", {argument});
  ASSERT_FALSE(line.ok());
  // The message shows the first 1000 characters of the line. The quoted path and its blank take 11
  // of them, which leaves 989 of the argument, and the full length follows in brackets.
  EXPECT_EQ(line.failure().message, L"Command line too long: \"C:\\x.exe\" " +
                                        std::wstring(1000 - 11, L'a') + L"... (32767 characters)");
  EXPECT_EQ(line.failure().exit_code, 1u);
}

struct PrintModeCase {
  Arguments arguments;
  PrintMode mode;
};

// The switch counts at any position, but just as a whole argument in this exact spelling. A value
// after it, other capitals or literal quotes around it make it an ordinary argument.
TEST(PrintModeOfTest, OnlyTheWholeSwitchPrints) {
  const PrintModeCase cases[] = {
      {{}, PrintMode::kNone},
      {{L"--print_launcher_command"}, PrintMode::kCommand},
      {{L"a", L"--print_launcher_command", L"b"}, PrintMode::kCommand},
      {{L"--print_launcher_command=1"}, PrintMode::kNone},
      {{L"x--print_launcher_command"}, PrintMode::kNone},
      {{L"--PRINT_LAUNCHER_COMMAND"}, PrintMode::kNone},
      {{L"\"--print_launcher_command\""}, PrintMode::kNone},
  };
  for (const PrintModeCase& c : cases) {
    EXPECT_EQ(PrintModeOf(c.arguments), c.mode) << ::testing::PrintToString(c.arguments);
  }
}

// The print switch sets the mode and also stays among the arguments; it is not taken out on the
// way to the child.
TEST(PlanChildTest, SharedConsoleNothingElseAndThePrintModeFromTheArguments) {
  LaunchPlan plan = PlanChild(L"C:\\py\\python.exe", {L"m.py", L"--print_launcher_command"});
  EXPECT_EQ(plan.executable, L"C:\\py\\python.exe");
  EXPECT_EQ(plan.arguments, (Arguments{L"m.py", L"--print_launcher_command"}));
  EXPECT_EQ(plan.print_mode, PrintMode::kCommand);
  EXPECT_EQ(plan.console_window, ConsoleWindow::kShared);
  EXPECT_TRUE(plan.environment.empty());
  EXPECT_TRUE(plan.files.to_write.empty());
  EXPECT_EQ(PlanChild(L"bash.exe", {L"-c"}).print_mode, PrintMode::kNone);
}

// The arguments are printed in their quoted form and each line, the last included, ends with a
// line feed. In kExecutable mode they are left out even when given.
TEST(PrintedTextTest, OneLineEach) {
  EXPECT_EQ(PrintedText(L"C:\\b.exe", PrintMode::kCommand, {L"-c", L"\"a b\""}),
            L"C:\\b.exe\n-c\n\"a b\"\n");
  EXPECT_EQ(PrintedText(L"C:\\b.exe", PrintMode::kCommand, {}), L"C:\\b.exe\n");
  EXPECT_EQ(PrintedText(L"C:\\j\\java.exe", PrintMode::kExecutable, {L"-classpath", L"x"}),
            L"C:\\j\\java.exe\n");
}

// The location is braced as a flag, the manifest's path and the directory. When the flag is set
// the directory is used even though a manifest is known; when it is not, the manifest is used if
// its path is not empty, and otherwise the directory.
struct RunfilesCase {
  RunfilesLocation runfiles;
  std::vector<std::pair<std::wstring, std::wstring>> variables;
};

TEST(RunfilesEnvironmentTest, DirectoryUnlessOnlyAManifest) {
  const RunfilesCase cases[] = {
      {{false, L"", L"c:\\out\\t.exe.runfiles"}, {{L"RUNFILES_DIR", L"c:\\out\\t.exe.runfiles"}}},
      {{true, L"C:/out/t.exe.runfiles/MANIFEST", L"c:\\rf"}, {{L"RUNFILES_DIR", L"c:\\rf"}}},
      {{false, L"C:/out/t.exe.runfiles/MANIFEST", L"c:\\rf"},
       {{L"RUNFILES_MANIFEST_ONLY", L"1"},
        {L"RUNFILES_MANIFEST_FILE", L"C:/out/t.exe.runfiles/MANIFEST"}}},
  };
  for (const RunfilesCase& c : cases) {
    std::vector<std::pair<std::wstring, std::wstring>> got;
    for (const EnvironmentChange& change : RunfilesEnvironment(c.runfiles)) {
      got.emplace_back(change.name, change.value);
    }
    EXPECT_EQ(got, c.variables) << ::testing::PrintToString(c.runfiles.manifest_file);
  }
}

struct BashCase {
  Arguments launcher_arguments;
  Arguments bash_arguments;
};

// The launcher's own name is dropped and the script stands where bash expects $0. With no
// arguments at all, not even a name, the result is the same as with the name alone.
TEST(BashArgumentsTest, ScriptIsDollarZeroThenTheUsersArguments) {
  const std::wstring command = L"\"$0\" \"$@\"";
  const BashCase cases[] = {
      {{L"tool.exe"}, {L"-c", command, L"C:\\s\\tool.sh"}},
      {{L"tool.exe", L"x y", L"z"}, {L"-c", command, L"C:\\s\\tool.sh", L"x y", L"z"}},
      {{}, {L"-c", command, L"C:\\s\\tool.sh"}},
  };
  for (const BashCase& c : cases) {
    EXPECT_EQ(BashArguments(L"C:\\s\\tool.sh", c.launcher_arguments), c.bash_arguments);
  }
}

// The semicolon is written even when the old value is empty, giving C:/tools/bin; and not the bare
// directory.
TEST(SearchPathWithDirectoryFirstTest, DirectoryThenSemicolonThenTheOldPath) {
  EXPECT_EQ(SearchPathWithDirectoryFirst(L"C:/tools/bin", L"C:\\windows"),
            L"C:/tools/bin;C:\\windows");
  EXPECT_EQ(SearchPathWithDirectoryFirst(L"C:/tools/bin", L""), L"C:/tools/bin;");
}

// Just the first argument is replaced; the rest follow unchanged and unquoted, as "a b" shows.
TEST(PythonArgumentsTest, TheFileTakesTheLaunchersOwnNamesPlace) {
  EXPECT_EQ(PythonArguments(L"C:\\out\\app.zip", {L"app", L"--flag", L"a b"}),
            (Arguments{L"C:\\out\\app.zip", L"--flag", L"a b"}));
  EXPECT_EQ(PythonArguments(L"C:\\out\\app", {L"app"}), (Arguments{L"C:\\out\\app"}));
  // No argv[0] at all (a start with an empty command line): the file alone.
  EXPECT_EQ(PythonArguments(L"C:\\out\\app", {}), (Arguments{L"C:\\out\\app"}));
}

struct AgentCase {
  std::wstring port, suspend, persistent;
  std::wstring argument;
};

// The port text is copied as it is, so host:8000 passes through whole. Other capitals or a
// trailing blank in the last value leave ",quiet=y" off.
TEST(JdwpAgentArgumentTest, QuietOnlyForExactlyTrue) {
  const std::wstring base = L"-agentlib:jdwp=transport=dt_socket,server=y,suspend=";
  const AgentCase cases[] = {
      {L"5005", L"y", L"", base + L"y,address=5005"},
      {L"host:8000", L"n", L"true", base + L"n,address=host:8000,quiet=y"},
      {L"5005", L"y", L"TRUE", base + L"y,address=5005"},
      {L"5005", L"y", L"true ", base + L"y,address=5005"},
  };
  for (const AgentCase& c : cases) {
    EXPECT_EQ(JdwpAgentArgument(c.port, c.suspend, c.persistent), c.argument);
  }
}

// Java hands what follows the start class to the program, so JVM options must come before it, and
// the user's --debug after it is left alone. The empty string among the launch flags is kept as an
// argument of its own.
TEST(JavaArgumentOrderTest, EveryPieceInItsPlace) {
  JavaCommandParts parts;
  parts.classpath = L"a.jar;b.jar;";
  parts.debug_agent = L"-agentlib:jdwp=x";
  parts.launch_flags = {L"-Xenv", L"", L"-Xdata"};
  parts.jvm_flags_cmdline = {L"-Dcmd=1"};
  parts.main_advice = L"advice";
  parts.start_class = L"com.example.App";
  parts.user_arguments = {L"u1", L"--debug"};
  EXPECT_EQ(JavaArguments(parts),
            (Arguments{L"-classpath", L"a.jar;b.jar;", L"-agentlib:jdwp=x", L"-Xenv", L"",
                       L"-Xdata", L"-Dcmd=1", L"advice", L"com.example.App", L"u1", L"--debug"}));
}

// The optional pieces disappear when empty, but -classpath still needs its value and the start
// class its place, so empty parts give three arguments, two of them empty.
TEST(JavaArgumentOrderTest, AbsentPiecesLeaveNoGapButClasspathAndStartClassStay) {
  EXPECT_EQ(JavaArguments(JavaCommandParts{}), (Arguments{L"-classpath", L"", L""}));
}

// A drive without a separator, as in C:bash.exe, is still a path: it means the current directory
// of that drive.
TEST(IsBareProgramNameTest, NoSeparatorAndNoDrive) {
  const std::pair<std::wstring, bool> cases[] = {
      {L"bash.exe", true},       {L"python", true},    {L"my.tool", true},
      {L"bin\\bash.exe", false}, {L"bin/bash", false}, {L"C:bash.exe", false},
      {L"\\bash.exe", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsBareProgramName(c.first), c.second) << ::testing::PrintToString(c.first);
}

struct SearchCase {
  std::wstring name;
  ProgramSearchPlaces places;
  Arguments candidates;
};

// Never the working directory: no "." candidate, no relative, rooted or
// drive-relative PATH entry, and no empty one.
TEST(ProgramSearchCandidatesTest, OwnDirectorySystemWindowsThenAbsolutePathEntries) {
  // The places are the launcher's directory, the system directory, the Windows directory and PATH.
  // The System candidate is derived from the Windows directory and needs no field.
  const ProgramSearchPlaces windows = {L"C:\\tools", L"C:\\windows\\system32", L"C:\\windows", L""};
  // A name without a dot gets .exe, while my.tool and bash.EXE stay as they are. An empty place is
  // skipped, since joining it would give a rooted path such as \bash.exe. A separator at the end
  // of a directory is not doubled, a share such as \\srv\share counts as absolute, and a directory
  // listed twice gives its candidate twice.
  const SearchCase cases[] = {
      {L"bash",
       windows,
       {L"C:\\tools\\bash.exe", L"C:\\windows\\system32\\bash.exe",
        L"C:\\windows\\System\\bash.exe", L"C:\\windows\\bash.exe"}},
      {L"python.exe",
       {L"C:\\t", L"", L"", L"D:\\py;;.;rel\\bin;\\rooted;E:drive;\\\\srv\\share;F:/fwd/"},
       {L"C:\\t\\python.exe", L"D:\\py\\python.exe", L"\\\\srv\\share\\python.exe",
        L"F:/fwd/python.exe"}},
      {L"my.tool", {L"C:\\t\\", L"", L"", L"D:\\p\\;"}, {L"C:\\t\\my.tool", L"D:\\p\\my.tool"}},
      {L"bash.EXE", {L"", L"", L"", L"D:\\a;D:\\a"}, {L"D:\\a\\bash.EXE", L"D:\\a\\bash.EXE"}},
      {L"bash", {L"", L"", L"", L";"}, {}},
  };
  for (const SearchCase& c : cases) {
    EXPECT_EQ(ProgramSearchCandidates(c.name, c.places), c.candidates)
        << ::testing::PrintToString(c.name) << " PATH=" << ::testing::PrintToString(c.places.path);
  }
}

}  // namespace
}  // namespace zorvu::launcher
