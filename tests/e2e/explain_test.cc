// The launch explanation as a user turns it on: ZORVU_LAUNCHER_DEBUG set,
// stamped launchers started as children, their exact standard error.
#include <windows.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/launcher_fixture.h"
#include "zorvu/version.h"
#include "tests/e2e/manifest_lines.h"

namespace zorvu::testing {
namespace {

// The explanation's lines as a redirected standard error receives them.
std::string Lines(const std::vector<std::wstring>& lines) {
  std::string text;
  // The prefix and the CRLF belong to the expected bytes, so an equality check against this text
  // also catches a line with a bare LF or without its prefix.
  for (const std::wstring& line : lines) text += "zorvu-launcher: " + Utf8(line) + "\r\n";
  return text;
}

// A run time is no fixed text.
std::string WithoutRunTime(const std::string& err) {
  // The pattern needs CRLF right after "ms", so a duration is replaced where it ends a line: "
  // after 12 ms" becomes " after T ms", which is what the expected text spells out.
  return std::regex_replace(err, std::regex(" after [0-9]+ ms\r\n"), " after T ms\r\n");
}

// Run first removes the variable from the child's environment and then appends these changes, so
// the tests give the same result whether or not the shell that starts them has it set.
const EnvChanges kOn = {{L"ZORVU_LAUNCHER_DEBUG", L"1"}};

// The first line of every explanation: the version the build gave.
const std::wstring kVersionLine = L"launcher version " + Wide(ZORVU_VERSION);

// Each of lines is in err, whole, in this order.
void ExpectLinesInOrder(const std::string& err, const std::vector<std::wstring>& lines) {
  // The search position moves past each match, which is what enforces the order. Other lines may
  // stand between the expected ones; tests that allow no extra line compare the whole text
  // instead.
  size_t at = 0;
  for (const std::wstring& line : lines) {
    const std::string whole = "zorvu-launcher: " + Utf8(line) + "\r\n";
    const size_t found = err.find(whole, at);
    EXPECT_NE(found, std::string::npos) << "missing after byte " << at << ": " << whole << err;
    // After a miss the position stays where it was, so the remaining lines are still looked for
    // and one missing line does not make all later ones fail.
    if (found != std::string::npos) at = found + whole.size();
  }
}

class ExplainTest : public LauncherTest {
 protected:
  void SetUp() override {
    // The base creates the records directory that Run passes on as FAKE_RECORD_DIR, so it goes
    // before anything is started.
    LauncherTest::SetUp();
    bash = Fake(L"tools\\bash.exe");
    // colour and java_version are here to be reported as not read. colour is listed second, yet
    // Start expects it after all the keys that are read, so the launcher's output order is under
    // test too.
    exe = Stamp(L"hello.exe", {{"binary_type", "Bash"},
                               {"colour", "red"},
                               {"workspace_name", "main"},
                               {"symlink_runfiles_enabled", "0"},
                               {"bash_bin_path", Utf8(bash)},
                               {"bash_file_rlocationpath", "main/hello.sh"},
                               {"java_version", "17"}});
    // The launcher reports its own path in this form, which can differ in spelling from exe.
    // Expected lines are therefore built from own, while files are written and programs started
    // through exe.
    own = LongForm(exe);
    // The runfiles directory is expected in ASCII lower case, whereas the manifest line keeps the
    // spelling of own. Building one from the other would break the exact comparisons.
    runfiles = AsciiLower(own) + L".runfiles";
  }

  // The lines every run of hello.exe begins with.
  std::vector<std::wstring> Start(const std::wstring& manifest_line) {
    // The last line says the runfiles directory exists, so a test must write its MANIFEST below it
    // before the run. A test that sets RUNFILES_DIR cannot use this list, because the directory
    // and its origin then differ.
    return {kVersionLine,
            L"executable: " + own,
            L"launch data: binary_type=Bash",
            L"launch data: workspace_name=main",
            L"launch data: symlink_runfiles_enabled=0",
            L"launch data: bash_bin_path=" + bash,
            L"launch data: bash_file_rlocationpath=main/hello.sh",
            L"launch data: colour=red (not read by this launcher)",
            L"launch data: java_version=17 (not read by this launcher)",
            manifest_line,
            L"runfiles directory: " + runfiles + L", beside the executable, which is a directory"};
  }

  std::wstring bash;
  std::wstring exe;
  std::wstring own;
  std::wstring runfiles;
};

TEST_F(ExplainTest, ARunThroughTheManifest) {
  // The script that the manifest names does not exist. The explanation says so, but the launch
  // goes on, and the exit code 3 asked of the fake bash comes back through the launcher.
  WriteFileBytes(exe + L".runfiles\\MANIFEST", "main/hello.sh C:\\s\\hello.sh\n");
  ProcessResult r =
      Run(exe, {L"a b"}, {{L"ZORVU_LAUNCHER_DEBUG", L"1"}, {L"FAKE_EXIT_CODE", L"3"}});
  EXPECT_EQ(r.exit_code, 3u);
  EXPECT_EQ(r.out, "");
  std::vector<std::wstring> lines =
      Start(L"manifest: " + own + L".runfiles/MANIFEST, beside the executable");
  // Unescaped, the script after -c is "$0" "$@": bash takes the next argument, the script path, as
  // $0 and the rest as $@. The path has no blank and stays bare, while the argument a b is quoted.
  const std::vector<std::wstring> rest = {
      L"runfiles paths resolve through the manifest",
      L"Rlocation " + bash + L": absolute, used as it is, which is a file",
      L"Rlocation main/hello.sh: main/hello.sh in the manifest: C:\\s\\hello.sh, which does not "
      L"exist",
      L"command line: \"" + bash + L"\" -c \"\\\"$0\\\" \\\"$@\\\"\" C:\\s\\hello.sh \"a b\"",
      L"job: the child runs in a job that ends with the launcher",
      L"child exited with code 3 (0x3) after T ms"};
  lines.insert(lines.end(), rest.begin(), rest.end());
  EXPECT_EQ(WithoutRunTime(r.err), Lines(lines));
}

TEST_F(ExplainTest, WhyTheRunfilesDirectoryIsUsed) {
  // Both variables name things that do not exist, so each place a manifest could come from is
  // tried and explained in turn, before the directory is used. The value "yes" shows that the
  // switch does not depend on "1".
  ProcessResult r = Run(exe, {L"--print_launcher_command"},
                        {{L"ZORVU_LAUNCHER_DEBUG", L"yes"},
                         {L"RUNFILES_MANIFEST_FILE", dir / L"missing"},
                         {L"RUNFILES_DIR", dir / L"rf"}});
  EXPECT_EQ(r.exit_code, 0u);
  // As in SetUp, the directory in use is expected in lower case, while the line about its MANIFEST
  // keeps the spelling given in RUNFILES_DIR.
  const std::wstring rf = AsciiLower(dir / L"rf");
  EXPECT_EQ(r.err,
            Lines({kVersionLine, L"executable: " + own, L"launch data: binary_type=Bash",
                   L"launch data: workspace_name=main", L"launch data: symlink_runfiles_enabled=0",
                   L"launch data: bash_bin_path=" + bash,
                   L"launch data: bash_file_rlocationpath=main/hello.sh",
                   L"launch data: colour=red (not read by this launcher)",
                   L"launch data: java_version=17 (not read by this launcher)",
                   L"manifest: RUNFILES_MANIFEST_FILE names " + dir / L"missing" +
                       L", which does not exist",
                   L"manifest: none in RUNFILES_DIR: " + dir / L"rf/MANIFEST" + L" does not exist",
                   L"manifest: none, neither " + own + L".runfiles/MANIFEST nor " + own +
                       L".runfiles_manifest is a file",
                   L"runfiles directory: " + rf + L", from RUNFILES_DIR, which does not exist",
                   L"runfiles paths resolve in the runfiles directory",
                   L"Rlocation " + bash + L": absolute, used as it is, which is a file",
                   L"Rlocation main/hello.sh: main/hello.sh in the runfiles directory: " + rf +
                       L"/main/hello.sh, which does not exist",
                   L"print mode: the command is printed, nothing is started"}));
}

// The explanation's lines come before the failure, which keeps its own bytes.
TEST_F(ExplainTest, AMissBeforeTheFatalMessage) {
  // The manifest is well formed but lacks main/hello.sh, so the run fails at the lookup and not
  // while the file is read.
  WriteFileBytes(exe + L".runfiles\\MANIFEST", "main/other.sh C:\\s\\other.sh\n");
  ProcessResult r = Run(exe, {}, kOn);
  EXPECT_EQ(r.exit_code, 1u);
  // The failure message writes the path with forward slashes, while the explanation's manifest
  // line keeps the backslashes of own. Both spellings are part of the exact text.
  const std::string fatal =
      LauncherError(L"Rlocation failed on main/hello.sh, path doesn't exist in MANIFEST file " +
                    Slashes(own) + L".runfiles/MANIFEST");
  std::vector<std::wstring> lines =
      Start(L"manifest: " + own + L".runfiles/MANIFEST, beside the executable");
  lines.push_back(L"runfiles paths resolve through the manifest");
  lines.push_back(L"Rlocation " + bash + L": absolute, used as it is, which is a file");
  lines.push_back(L"Rlocation main/hello.sh: main/hello.sh is not in the manifest");
  EXPECT_EQ(r.err, Lines(lines) + fatal);
}

// Records and arguments cannot break a line or forge one: controls, '%' and
// the marks that reorder text show as %XX; a non-ASCII key shows as UTF-8.
TEST_F(ExplainTest, EveryLineKeepsItsPrefix) {
  WriteFileBytes(exe + L".runfiles\\MANIFEST", "main/hello.sh C:\\s\\hello.sh\n");
  // In UTF-8, \xc3\xa9 is é and \xe2\x80\xae is U+202E, the right-to-left override. The note holds
  // a CRLF followed by the launcher's own prefix, which would pass for a separate line if it were
  // written raw.
  const std::wstring odd =
      Stamp(L"odd.exe", {{"binary_type", "Bash"},
                         {"workspace_name", "main"},
                         {"symlink_runfiles_enabled", "0"},
                         {"bash_bin_path", Utf8(bash)},
                         {"bash_file_rlocationpath", "main/hello.sh"},
                         {"cl\xc3\xa9", "caf\xc3\xa9"},
                         {"note", "one\r\nzorvu-launcher: forged 100%\x1b[0m\xe2\x80\xae\t."}});
  WriteFileBytes(odd + L".runfiles\\MANIFEST", "main/hello.sh C:\\s\\hello.sh\n");
  ProcessResult r = Run(odd, {L"a\nb", L"\u202e"}, kOn);
  EXPECT_EQ(r.exit_code, 0u) << r.err;
  // With fewer than two bytes, the subtraction below would wrap around, so the test stops here
  // instead.
  ASSERT_GE(r.err.size(), 2u);
  EXPECT_EQ(r.err.substr(r.err.size() - 2), "\r\n");
  size_t start = 0;
  while (start < r.err.size()) {
    const size_t end = r.err.find("\r\n", start);
    // This has to be an assertion that ends the test: npos + 2 wraps to 1, and the loop would then
    // start over near the beginning and never finish.
    ASSERT_NE(end, std::string::npos);
    // The prefix is 16 characters long, counting the colon and the blank.
    EXPECT_EQ(r.err.compare(start, 16, "zorvu-launcher: "), 0) << r.err.substr(start, end - start);
    start = end + 2;
  }
  // CR LF becomes %0D%0A, the percent sign %25, escape %1B and tab %09, while U+202E gives one %XX
  // for each of its three UTF-8 bytes. Printable text such as [0m stays, and so does é.
  ExpectLinesInOrder(
      r.err,
      {L"launch data: cl\u00e9=caf\u00e9 (not read by this launcher)",
       L"launch data: note=one%0D%0Azorvu-launcher: forged 100%25%1B[0m%E2%80%AE%09. (not read by "
       L"this launcher)",
       L"command line: \"" + bash +
           L"\" -c \"\\\"$0\\\" \\\"$@\\\"\" C:\\s\\hello.sh a%0Ab %E2%80%AE"});
  // The child still gets the arguments as they were.
  EXPECT_EQ(Child(L"bash").argv.back(), L"\u202e");
}

// What is missing is named, and so is the search that takes the place of a
// configured interpreter that is not there, with what it found.
TEST_F(ExplainTest, WhatIsMissingAndWhatTakesItsPlace) {
  // This fake lies in the launcher's own directory, where the search for python.exe is expected to
  // find it once the configured path turns out not to exist.
  const std::wstring beside = Fake(L"python.exe");
  const std::wstring python_app = Stamp(L"py.exe", {{"binary_type", "Python"},
                                                    {"workspace_name", "main"},
                                                    {"symlink_runfiles_enabled", "0"},
                                                    {"python_bin_path", "C:/nowhere/python.exe"},
                                                    {"use_zip_file", "1"}});
  ProcessResult python_run = Run(python_app, {}, kOn);
  EXPECT_EQ(python_run.exit_code, 0u) << python_run.err;
  ExpectLinesInOrder(
      python_run.err,
      {kVersionLine, L"executable: " + LongForm(python_app),
       L"runfiles directory: " + AsciiLower(LongForm(python_app)) +
           L".runfiles, beside the executable, which does not exist",
       L"Rlocation C:/nowhere/python.exe: absolute, used as it is, which does not exist",
       L"interpreter: C:/nowhere/python.exe does not exist: python.exe is searched for instead",
       L"main file: " + dir / L"py.zip" + L", beside the executable, which does not exist",
       L"search: python.exe found: " + beside});
  // ExpectLinesInOrder would accept other text ahead of the version line; position 0 rules that
  // out.
  EXPECT_EQ(python_run.err.find("zorvu-launcher: " + Utf8(kVersionLine) + "\r\n"), 0u);

  // The interpreter is a runfiles path this time, so it resolves below rf, which does not exist.
  // The fake that SetUp put in the tools directory is not in a place the search covers.
  const std::wstring bash_app = Stamp(L"sh.exe", {{"binary_type", "Bash"},
                                                  {"workspace_name", "main"},
                                                  {"symlink_runfiles_enabled", "0"},
                                                  {"bash_bin_path", "main/tools/bash.exe"},
                                                  {"bash_file_rlocationpath", "main/hello.sh"}});
  const std::wstring rf = AsciiLower(LongForm(bash_app)) + L".runfiles";
  // PATH names a directory that is not there, so a bash.exe installed on the test machine and
  // listed in PATH cannot be found and turn the expected failure into a launch.
  ProcessResult bash_run =
      Run(bash_app, {}, {{L"ZORVU_LAUNCHER_DEBUG", L"1"}, {L"PATH", dir / L"none"}});
  EXPECT_EQ(bash_run.exit_code, 2u) << bash_run.err;
  ExpectLinesInOrder(
      bash_run.err,
      {L"Rlocation main/tools/bash.exe: main/tools/bash.exe in the runfiles directory: " + rf +
           L"/main/tools/bash.exe, which does not exist",
       L"interpreter: " + rf +
           L"/main/tools/bash.exe does not exist: bash.exe is searched for instead",
       L"Rlocation main/hello.sh: main/hello.sh in the runfiles directory: " + rf +
           L"/main/hello.sh, which does not exist",
       L"search: no bash.exe in the launcher's directory, the system directories or PATH"});
}

// The failure's text stays as it is; the explanation adds the line's number,
// counted across the chunks the manifest is read in.
TEST_F(ExplainTest, ARefusedManifestLineIsGivenItsNumber) {
  const std::string many = LinesOf(size_t{3} << 20);
  // The lines are counted, not assumed, and the bad line appended below is number many_lines + 1.
  // That holds because the generated text ends with LF; otherwise "bad" would join its last line.
  const size_t many_lines = static_cast<size_t>(std::count(many.begin(), many.end(), '\n'));
  struct Case {
    std::string manifest;
    std::wstring explained;
    std::wstring text;
  } cases[] = {
      {"main/hello.sh x\n\nmain/b y\n", L"line 2 is refused: it is empty", L""},
      {"main/hello.sh x\r\nno-blank\r\n", L"line 2 is refused: it holds no blank", L"no-blank"},
      {"alone", L"line 1 is refused: it holds no blank", L"alone"},
      {many + "bad\n", L"line " + std::to_wstring(many_lines + 1) + L" is refused: it holds no blank",
       L"bad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.explained));
    WriteFileBytes(exe + L".runfiles\\MANIFEST", c.manifest);
    ProcessResult r = Run(exe, {}, kOn);
    EXPECT_EQ(r.exit_code, 1u);
    std::vector<std::wstring> lines =
        Start(L"manifest: " + own + L".runfiles/MANIFEST, beside the executable");
    lines.push_back(L"manifest: " + c.explained);
    // Nothing stands between the refusal and the failure: a refused manifest ends the run before
    // any Rlocation line is written.
    EXPECT_EQ(r.err, Lines(lines) + LauncherError(L"Wrong MANIFEST format at line: " + c.text));
  }
}

// A long value is quoted as the failure messages quote text: its first
// 1,000 characters and its length.
TEST_F(ExplainTest, LongTextIsBounded) {
  const std::string value(5000, 'v');
  // The run fails with exit code 1 on this binary type, but the launch data has been explained by
  // then, so the long note can still be checked.
  const std::wstring long_exe = Stamp(L"long.exe", {{"binary_type", "Perl"}, {"note", value}});
  ProcessResult r = Run(long_exe, {}, kOn);
  EXPECT_EQ(r.exit_code, 1u);
  const std::string line = "zorvu-launcher: launch data: note=" + value.substr(0, 1000) +
                           "... (5000 characters) (not read by this launcher)\r\n";
  EXPECT_NE(r.err.find(line), std::string::npos) << r.err.substr(0, 300);
  // The limit holds for all of standard error: no run of 1,001 characters of the value may appear
  // anywhere, in the failure message either.
  EXPECT_EQ(r.err.find(value.substr(0, 1001)), std::string::npos);
}

// A key that earlier launchers read is shown as unread, not as used.
TEST_F(ExplainTest, KeyNoLongerReadIsShownAsUnread) {
  const std::wstring java_exe = Stamp(L"app.exe", {{"binary_type", "Java"},
                                                   {"workspace_name", "main"},
                                                   {"symlink_runfiles_enabled", "0"},
                                                   {"java_bin_path", "C:\\jdk\\java.exe"},
                                                   {"jar_bin_path", "C:\\jdk\\jar.exe"}});
  ProcessResult r = Run(java_exe, {L"--print_javabin"}, kOn);
  EXPECT_EQ(r.exit_code, 0u) << r.err;
  EXPECT_EQ(r.out, "C:\\jdk\\java.exe\r\n");
  EXPECT_NE(r.err.find("zorvu-launcher: launch data: java_bin_path=C:\\jdk\\java.exe\r\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("zorvu-launcher: launch data: jar_bin_path=C:\\jdk\\jar.exe (not read by "
                       "this launcher)\r\n"),
            std::string::npos)
      << r.err;
  // A line that ends right after the value is how a key in use is shown, as java_bin_path is
  // above, so jar_bin_path must not appear in that form.
  EXPECT_EQ(r.err.find("jar_bin_path=C:\\jdk\\jar.exe\r\n"), std::string::npos);
}

// Unset or empty, not one byte changes; set, standard output stays as it was.
TEST_F(ExplainTest, OffOrEmptyChangesNothingAndStandardOutputNeverChanges) {
  WriteFileBytes(exe + L".runfiles\\MANIFEST", "main/hello.sh C:\\s\\h\xc3\xa9llo.sh\n");
  const std::wstring unknown = Stamp(L"perl.exe", {{"binary_type", "Perl"}});
  struct Case {
    std::wstring program;
    std::vector<std::wstring> args;
  };
  // The three cases cover a printed command, a started child and a failure that writes its own
  // message, with non-ASCII text in the first.
  const Case cases[] = {
      {exe, {L"--print_launcher_command", L"\u00e9 x"}},
      {exe, {L"x"}},
      {unknown, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.program));
    ProcessResult off = Run(c.program, c.args);
    ProcessResult empty = Run(c.program, c.args, {{L"ZORVU_LAUNCHER_DEBUG", L""}});
    ProcessResult on = Run(c.program, c.args, kOn);
    EXPECT_EQ(empty.exit_code, off.exit_code);
    EXPECT_EQ(empty.out, off.out);
    EXPECT_EQ(empty.err, off.err);
    EXPECT_EQ(on.exit_code, off.exit_code);
    EXPECT_EQ(on.out, off.out);
    // Without this check the comparisons would also pass if the variable had no effect at all.
    EXPECT_NE(on.err.find("zorvu-launcher: executable: "), std::string::npos);
    // The explanation may only be added in front: whatever the plain run wrote must be the exact
    // end of the explained one. For a run that wrote nothing, this compares two empty strings.
    EXPECT_EQ(on.err.substr(on.err.size() - off.err.size()), off.err);
  }
}

}  // namespace
}  // namespace zorvu::testing
