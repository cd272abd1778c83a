// Shell-script targets: which bash runs, what it is told, and PATH.
#include <windows.h>

#include <string>

#include "tests/e2e/launcher_fixture.h"

namespace zorvu::testing {
namespace {

class BashTest : public LauncherTest {
 protected:
  // A complete set of records for a script target; only the path of bash varies. Tests that need a
  // broken set start from this one and leave a record out.
  LaunchRecords Bash(const std::string& bash) {
    return {{"binary_type", "Bash"},
            {"workspace_name", "ws"},
            {"symlink_runfiles_enabled", "0"},
            {"bash_bin_path", bash},
            {"bash_file_rlocationpath", "ws/bin/tool.sh"}};
  }
  std::wstring Script(const std::wstring& exe_name) {
    // The script's path when no manifest maps it: directory and launcher name in lower case, then
    // forward slashes from the runfiles directory on. The tests compare it exactly, so the mixed
    // separators matter.
    return AsciiLower(dir.path()) + L"\\" + AsciiLower(exe_name) + L".runfiles/ws/bin/tool.sh";
  }
};

TEST_F(BashTest, RunsTheScriptAsDollarZeroWithTheUsersArguments) {
  std::wstring bash = Fake(L"tools\\bin\\bash.exe");
  std::wstring exe = Stamp(L"tool.exe", Bash(Utf8(bash)));
  ProcessResult r = Run(exe, {L"x y", L"z"}, {{L"PATH", L"C:\\windows\\system32"}});
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  FakeRecord child = Child(L"bash");
  // With -c, bash takes the first argument after the command text as $0 and the rest as $@. The
  // command "$0" "$@" therefore runs the script with the user's arguments, and its quotes keep "x
  // y" one argument.
  EXPECT_EQ(child.argv, (std::vector<std::wstring>{bash, L"-c", L"\"$0\" \"$@\"",
                                                   Script(L"tool.exe"), L"x y", L"z"}));
  // The raw line shows the quoting that argv hides: quotes inside the -c text are escaped with
  // backslashes, and an argument without blanks, such as z, stays bare.
  EXPECT_EQ(child.command_line, L"\"" + bash + L"\" -c \"\\\"$0\\\" \\\"$@\\\"\" " +
                                    Script(L"tool.exe") + L" \"x y\" z");
  EXPECT_EQ(child.env[L"PATH"], dir / L"tools\\bin;C:\\windows\\system32");
}

// The system's limit for a variable is 32,766 characters; beyond it the
// child would get PATH cut mid-entry.
TEST_F(BashTest, PathUpToTheLimitReachesTheChildWholeOneMoreIsFatal) {
  std::wstring bash = Fake(L"tools\\bin\\bash.exe");
  std::wstring exe = Stamp(L"tool.exe", Bash(Utf8(bash)));
  const std::wstring directory = dir / L"tools\\bin";
  for (size_t length : {size_t{32766}, size_t{32767}}) {
    SCOPED_TRACE(length);
    // Records of the previous round would otherwise be read as this round's, and the count of zero
    // below would not hold.
    RemoveTree(records());
    MakeDirs(records());
    // The 6 stands for the five characters of "C:\p;" and the semicolon the launcher puts after
    // the directory. Directory, semicolon and old value thus add up to exactly length, while the
    // old value alone stays under the limit and can be handed to the launcher.
    std::wstring old_path = L"C:\\p;" + std::wstring(length - directory.size() - 6, L'q');
    ProcessResult r = Run(exe, {}, {{L"PATH", old_path}});
    if (length == 32766) {
      ASSERT_EQ(r.exit_code, 0u) << r.err;
      EXPECT_EQ(Child(L"bash").env[L"PATH"], directory + L";" + old_path);
    } else {
      EXPECT_EQ(r.err, LauncherError(L"PATH with the Bash directory in front would be 32767 "
                                     L"characters, more than 32766"));
      EXPECT_EQ(r.exit_code, 1u);
      // The launcher gives up before it starts bash, so no child sees a shortened PATH.
      EXPECT_EQ(Children(L"bash"), 0u);
    }
  }
}

TEST_F(BashTest, WithoutArgumentsOnlyTheScript) {
  std::wstring bash = Fake(L"tools\\bash.exe");
  ASSERT_EQ(Run(Stamp(L"tool.exe", Bash(Utf8(bash)))).exit_code, 0u);
  EXPECT_EQ(Child(L"bash").argv,
            (std::vector<std::wstring>{bash, L"-c", L"\"$0\" \"$@\"", Script(L"tool.exe")}));
}

TEST_F(BashTest, PathIsExtendedEvenWhenItWasUnset) {
  std::wstring bash = Fake(L"tools\\bin\\bash.exe");
  ASSERT_EQ(
      Run(Stamp(L"tool.exe", Bash(Utf8(Slashes(bash)))), {}, {{L"PATH", std::nullopt}}).exit_code,
      0u);
  // The directory keeps the forward slashes of the launch data, and the separator is written even
  // though nothing follows it.
  EXPECT_EQ(Child(L"bash").env[L"PATH"], Slashes(dir / L"tools\\bin") + L";");
}

TEST_F(BashTest, BashResolvedThroughTheManifest) {
  std::wstring bash = Fake(L"tools\\bash.exe");
  std::wstring exe = Stamp(L"tool.exe", Bash("Bash/bash.exe"));  // capital B: a runfiles path
  // Both paths are looked up here, bash and the script. The script's mapped path reaches bash as
  // the manifest spells it, with its capital C, unlike the lower-case path that Script() expects.
  WriteFileBytes(dir / L"tool.exe.runfiles\\MANIFEST",
                 "Bash/bash.exe " + Utf8(bash) + "\nws/bin/tool.sh C:\\s\\tool.sh\n");
  ASSERT_EQ(Run(exe, {L"--v"}).exit_code, 0u);
  EXPECT_EQ(Child(L"bash").argv,
            (std::vector<std::wstring>{bash, L"-c", L"\"$0\" \"$@\"", L"C:\\s\\tool.sh", L"--v"}));
}

TEST_F(BashTest, MissingBashFallsBackToTheProgramSearch) {
  // The launcher's own search finds bash.exe beside the launcher first.
  Fake(L"bash.exe");
  // A full path to nothing, then the bare name without extension, with it, and with it in another
  // case: each has to end in the same search.
  for (const char* bash : {"C:/nowhere/bash.exe", "bash", "bash.exe", "bash.EXE"}) {
    SCOPED_TRACE(bash);
    RemoveTree(records());
    MakeDirs(records());
    ProcessResult r = Run(Stamp(L"tool.exe", Bash(bash)), {}, {{L"PATH", L"C:\\p"}});
    ASSERT_EQ(r.exit_code, 0u) << r.err;
    FakeRecord child = Child(L"bash");
    EXPECT_EQ(AsciiLower(child.program), AsciiLower(dir / L"bash.exe"));
    // PATH is extended only for a bash found at its configured path; after the fallback it stays
    // as it was.
    EXPECT_EQ(child.env[L"PATH"], L"C:\\p");
  }
}

TEST_F(BashTest, BareBashInTheWorkingDirectoryLeavesPathAlone) {
  // A file named like the bare bash path in the working directory: it is on
  // disk, but has no directory part to put on PATH.
  Fake(L"bash.exe");
  MakeDirs(dir / L"cwd");
  // Neither file can run, so an exit code of 0 shows that the launcher started the fake beside it
  // and not one of these.
  WriteFileBytes(dir / L"cwd\\bash", "not a program");
  WriteFileBytes(dir / L"cwd\\bash.exe", "not a program either");
  for (const char* bash : {"bash", "bash.exe"}) {
    SCOPED_TRACE(bash);
    RemoveTree(records());
    MakeDirs(records());
    ProcessResult r = Run(Stamp(L"tool.exe", Bash(bash)), {}, {{L"PATH", L"C:\\p"}}, dir / L"cwd");
    ASSERT_EQ(r.exit_code, 0u) << r.err;
    EXPECT_EQ(Child(L"bash").env[L"PATH"], L"C:\\p");
  }
}

// A bash.exe in the folder the user stands in never runs, whether the
// fallback or the existence check named it bare, nor one that a relative or
// empty PATH entry leads back to; an absolute PATH entry is searched.
TEST_F(BashTest, APlantedBashInTheWorkingDirectoryNeverRuns) {
  const std::wstring cwd = dir / L"cwd";
  Fake(L"cwd\\bash.exe");
  Fake(L"cwd\\rel\\bash.exe");
  const std::wstring on_path = Fake(L"abs\\bash.exe");
  // The fallback puts the bare name bash.exe on the command line, whichever spelling the launch
  // data had, so one expected text serves all the cases.
  const std::wstring command = L"\"bash.exe\" -c \"\\\"$0\\\" \\\"$@\\\"\" " + Script(L"tool.exe");
  struct Case {
    const char* bash;
    std::wstring path;
    std::wstring program;  // empty: nothing starts
  } cases[] = {
      {"bash", L"rel;;.;C:\\p", L""},
      {"bash.exe", L"rel;.\\rel;C:\\p", L""},
      {"C:/nowhere/bash.exe", L"", L""},
      {"bash", L"rel;" + dir / L"abs", on_path},
      {"bash.exe", L"C:\\p;" + dir / L"abs\\", on_path},
  };
  // In the first case "rel" and "." are relative and one entry is empty, so all three are passed
  // over although two lead to a planted bash; C:\p has none, and nothing starts. In the fourth,
  // "rel" is passed over in the same way and the absolute directory supplies the program.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bash) + " PATH=" + Utf8(c.path));
    RemoveTree(records());
    MakeDirs(records());
    ProcessResult r = Run(Stamp(L"tool.exe", Bash(c.bash)), {}, {{L"PATH", c.path}}, cwd);
    if (c.program.empty()) {
      // Error 2 is the system's "file not found". The exit code tells this failure to start, 2,
      // from the errors in the launch data, which end with 1.
      EXPECT_EQ(r.err, "LAUNCHER ERROR: Cannot launch process: " + Utf8(command) +
                           "\r\nReason: (error: 2): " + InTextMode(SystemText(2)) + "\r\n");
      EXPECT_EQ(r.exit_code, 2u);
      EXPECT_EQ(Children(L"bash"), 0u);
    } else {
      ASSERT_EQ(r.exit_code, 0u) << r.err;
      FakeRecord child = Child(L"bash");
      // The program is checked apart from the command line, because the line still names bash.exe
      // bare and does not show which file ran.
      EXPECT_EQ(AsciiLower(child.program), AsciiLower(c.program));
      EXPECT_EQ(child.command_line.substr(0, command.size()), command);
    }
  }
}

TEST_F(BashTest, BesideTheLauncherComesBeforeThePath) {
  Fake(L"cwd\\bash.exe");
  Fake(L"abs\\bash.exe");
  // All three places hold a fake that would run and record, so only the recorded program path
  // shows which one was chosen.
  const std::wstring beside = Fake(L"bash.exe");
  ProcessResult r =
      Run(Stamp(L"tool.exe", Bash("bash")), {}, {{L"PATH", dir / L"abs"}}, dir / L"cwd");
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  EXPECT_EQ(AsciiLower(Child(L"bash").program), AsciiLower(beside));
}

TEST_F(BashTest, MissingKeys) {
  for (const char* key : {"bash_bin_path", "bash_file_rlocationpath"}) {
    SCOPED_TRACE(key);
    LaunchRecords data;
    for (auto& record : Bash("bash")) {
      // One key is left out at a time and the other stays, so the message must name exactly the
      // missing one.
      if (record.first != key) data.push_back(record);
    }
    ProcessResult r = Run(Stamp(L"tool.exe", data));
    EXPECT_EQ(r.err, std::string("LAUNCHER ERROR: Cannot find key \"") + key +
                         "\" from launch data.\r\n\r\n");
    EXPECT_EQ(r.exit_code, 1u);
  }
}

TEST_F(BashTest, PrintLauncherCommand) {
  std::wstring bash = Fake(L"tools\\bash.exe");
  ProcessResult r =
      Run(Stamp(L"tool.exe", Bash(Utf8(bash))), {L"a b", L"--print_launcher_command"});
  EXPECT_EQ(r.exit_code, 0u);
  // One argument to a line, each quoted as it would be on the command line. The option itself is
  // not taken out and is listed with the user's arguments; bash does not start.
  EXPECT_EQ(r.out, Utf8(bash) + "\r\n-c\r\n\"\\\"$0\\\" \\\"$@\\\"\"\r\n" +
                       Utf8(Script(L"tool.exe")) + "\r\n\"a b\"\r\n--print_launcher_command\r\n");
  EXPECT_EQ(Children(L"bash"), 0u);
}

}  // namespace
}  // namespace zorvu::testing
