// Runfiles discovery and resolution, seen from the child a launch starts.
#include <windows.h>

#include <string>

#include "launcher/rules/launch_keys.h"
#include "launcher/runfiles/manifest_file.h"
#include "launcher/runfiles/manifest_map.h"
#include "launcher/plan/plan_launch.h"
#include "launcher/util/error_reporting.h"
#include "tests/e2e/launcher_fixture.h"
#include "tests/e2e/manifest_lines.h"

namespace zorvu::testing {
namespace {

// Stamps launchers with launch records, runs them with varied manifests and runfiles variables,
// and judges the lookup by what the fake interpreter recorded: its second argument is the resolved
// main file, its environment what the launcher passed on. A launch that must fail is judged by its
// exact error text and exit code. Tests that start several children clear records() between the
// runs, so that one case's record is not read as the next one's. Failures that need a replaced
// hook, such as a refused allocation or a failed read, run as child cases, which plan a launch
// directly instead of running a stamped launcher.
class RunfilesTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    python = Fake(L"bin\\python.exe");
  }

  // main_file is relative to the workspace: "pkg/main.py" is looked up as "ws/pkg/main.py".
  // Callers pass symlinks as raw text, since which spellings count as on is itself under test.
  LaunchRecords Python(const std::string& main_file, const std::string& symlinks = "0") {
    return {{"binary_type", "Python"},
            {"workspace_name", "ws"},
            {"symlink_runfiles_enabled", symlinks},
            {"python_bin_path", Utf8(python)},
            {"python_file_short_path", main_file}};
  }

  // The main file the child was given.
  std::wstring MainFileOf(const FakeRecord& record) {
    // The first argument is the program itself. A child without a second one gives a text that no
    // test expects, so the comparison fails instead of reading past the end.
    return record.argv.size() > 1 ? record.argv[1] : L"<none>";
  }

  std::wstring python;
};

TEST_F(RunfilesTest, WithoutManifestTheRunfilesDirectoryIsUsed) {
  // The capital in App.exe shows the lower-casing: the child gets the directory as
  // "app.exe.runfiles".
  std::wstring exe = Stamp(L"App.exe", Python("pkg/main.py"));
  ProcessResult r = Run(exe);
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  FakeRecord child = Child(L"python");
  std::wstring runfiles = AsciiLower(dir.path()) + L"\\app.exe.runfiles";
  // The directory keeps its backslashes and the runfiles path is joined on with forward slashes,
  // so the result is mixed.
  EXPECT_EQ(MainFileOf(child), runfiles + L"/ws/pkg/main.py");
  EXPECT_EQ(child.env[L"RUNFILES_DIR"], runfiles);
  // Looks with count, because an unset variable and one set to nothing would compare alike through
  // the subscript.
  EXPECT_EQ(child.env.count(L"RUNFILES_MANIFEST_FILE"), 0u);
  EXPECT_EQ(child.env.count(L"RUNFILES_MANIFEST_ONLY"), 0u);
}

TEST_F(RunfilesTest, ManifestBesideTheLauncher) {
  std::wstring exe = Stamp(L"app.exe", Python("pkg/main.py"));
  WriteFileBytes(dir / L"app.exe.runfiles\\MANIFEST",
                 "ws/pkg/main.py C:\\real\\main.py\nws/other x\n");
  ASSERT_EQ(Run(exe).exit_code, 0u);
  FakeRecord child = Child(L"python");
  EXPECT_EQ(MainFileOf(child), L"C:\\real\\main.py");
  EXPECT_EQ(child.env[L"RUNFILES_MANIFEST_ONLY"], L"1");
  // Unlike the runfiles directory, the manifest's path keeps its case, and its backslashes become
  // forward slashes.
  EXPECT_EQ(child.env[L"RUNFILES_MANIFEST_FILE"],
            Slashes(dir.path()) + L"/app.exe.runfiles/MANIFEST");
  EXPECT_EQ(child.env.count(L"RUNFILES_DIR"), 0u);
}

TEST_F(RunfilesTest, SymlinkedRunfilesSetTheDirectoryEvenWithAManifest) {
  // Only "1" turns symlinks on; "true" and the empty value act like "0".
  for (const char* value : {"1", "true", "0", ""}) {
    SCOPED_TRACE(value);
    RemoveTree(records());
    MakeDirs(records());
    std::wstring exe = Stamp(L"app.exe", Python("pkg/main.py", value));
    // This is the other place beside the launcher where a manifest is found: a sibling file, not a
    // MANIFEST inside the runfiles directory.
    WriteFileBytes(dir / L"app.exe.runfiles_manifest", "ws/pkg/main.py C:\\m.py\n");
    ASSERT_EQ(Run(exe).exit_code, 0u);
    FakeRecord child = Child(L"python");
    EXPECT_EQ(MainFileOf(child), L"C:\\m.py");  // the manifest resolves either way
    bool symlinks = std::string(value) == "1";
    // The child gets one of the two variables and not the other: the directory with symlinks on,
    // the manifest file with them off.
    EXPECT_EQ(child.env.count(L"RUNFILES_DIR"), symlinks ? 1u : 0u);
    EXPECT_EQ(child.env.count(L"RUNFILES_MANIFEST_FILE"), symlinks ? 0u : 1u);
  }
}

TEST_F(RunfilesTest, ManifestFileVariableWinsAndBadValuesArePassedOver) {
  std::wstring exe = Stamp(L"app.exe", Python("pkg/main.py"));
  // The two manifests give the same key different values, so the main file tells which of them was
  // read.
  WriteFileBytes(dir / L"app.exe.runfiles\\MANIFEST", "ws/pkg/main.py beside\n");
  WriteFileBytes(dir / L"elsewhere\\M", "ws/pkg/main.py from-variable\n");
  MakeDirs(dir / L"a-directory");
  struct Case {
    std::wstring value;
    std::wstring main_file;
  } cases[] = {
      {dir / L"elsewhere\\M", L"from-variable"},
      {dir / L"missing", L"beside"},
      {dir / L"a-directory", L"beside"},
      {L"", L"beside"},
  };
  // A missing file, a directory and an empty value each fall through to the manifest beside the
  // launcher, without an error.
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.value));
    RemoveTree(records());
    MakeDirs(records());
    ASSERT_EQ(Run(exe, {}, {{L"RUNFILES_MANIFEST_FILE", c.value}}).exit_code, 0u);
    EXPECT_EQ(MainFileOf(Child(L"python")), c.main_file);
  }
}

// A caller passes the long form for a deep tree. What was found is what is
// used, backslashes kept: "//?/" would be taken for a network path.
TEST_F(RunfilesTest, LongFormVariablesAreUsedAsFound) {
  std::wstring exe = Stamp(L"app.exe", Python("pkg/main.py"));
  const std::wstring long_dir = L"\\\\?\\" + dir.path();
  WriteFileBytes(dir / L"elsewhere\\M", "ws/pkg/main.py from-variable\n");
  WriteFileBytes(dir / L"rf\\MANIFEST", "ws/pkg/main.py in-rf\n");
  MakeDirs(dir / L"bare");
  struct Case {
    const char* name;
    EnvChanges env;
    std::wstring main_file;
    std::wstring manifest_variable;  // empty: none
    std::wstring dir_variable;       // empty: none
  } cases[] = {
      {"ManifestFile",
       {{L"RUNFILES_MANIFEST_FILE", long_dir + L"\\elsewhere\\M"}},
       L"from-variable",
       long_dir + L"\\elsewhere\\M",
       L""},
      {"RunfilesDirWithManifest",
       {{L"RUNFILES_DIR", long_dir + L"\\rf"}},
       L"in-rf",
       long_dir + L"\\rf\\MANIFEST",
       L""},
      {"RunfilesDirWithoutManifest",
       {{L"RUNFILES_DIR", long_dir + L"\\bare"}},
       AsciiLower(long_dir) + L"\\bare\\ws\\pkg\\main.py",
       L"",
       AsciiLower(long_dir) + L"\\bare"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveTree(records());
    MakeDirs(records());
    ProcessResult r = Run(exe, {}, c.env);
    ASSERT_EQ(r.exit_code, 0u) << r.err;
    EXPECT_EQ(r.err, "");
    FakeRecord child = Child(L"python");
    // In the case without a manifest, the whole main file path has backslashes, where the short
    // form would end in "/ws/pkg/main.py". The long form turns off the system's own slash
    // conversion, so a forward slash in it would not act as a separator.
    EXPECT_EQ(MainFileOf(child), c.main_file);
    // For the case that expects none, a variable that is not set reads as empty here and matches.
    EXPECT_EQ(child.env[L"RUNFILES_MANIFEST_FILE"], c.manifest_variable);
    if (!c.dir_variable.empty()) {
      EXPECT_EQ(child.env[L"RUNFILES_DIR"], c.dir_variable);
    }
  }

  // A miss names the manifest as it was found.
  ProcessResult r = Run(Stamp(L"other.exe", Python("pkg/missing.py")), {},
                        {{L"RUNFILES_MANIFEST_FILE", long_dir + L"\\elsewhere\\M"}});
  // The manifest from the variable holds only ws/pkg/main.py, so this lookup misses. The message
  // shows the path with its prefix and backslashes, where a short path is shown with forward
  // slashes.
  EXPECT_EQ(r.err,
            "LAUNCHER ERROR: Rlocation failed on ws/pkg/missing.py, path doesn't exist in "
            "MANIFEST file " +
                Utf8(long_dir) + "\\elsewhere\\M\r\n");
  EXPECT_EQ(r.exit_code, 1u);
}

TEST_F(RunfilesTest, RunfilesDirVariable) {
  std::wstring exe = Stamp(L"app.exe", Python("pkg/main.py"));
  // With a MANIFEST inside it, the directory named by RUNFILES_DIR only serves to find that file:
  // the child gets the manifest variable.
  WriteFileBytes(dir / L"rf\\MANIFEST", "ws/pkg/main.py in-rf\n");
  ASSERT_EQ(Run(exe, {}, {{L"RUNFILES_DIR", dir / L"rf"}}).exit_code, 0u);
  FakeRecord child = Child(L"python");
  EXPECT_EQ(MainFileOf(child), L"in-rf");
  EXPECT_EQ(child.env[L"RUNFILES_MANIFEST_FILE"], Slashes(dir.path()) + L"/rf/MANIFEST");

  // Without a MANIFEST there, the directory still comes from the variable,
  // relative to the working directory and in lower case.
  RemoveTree(records());
  MakeDirs(records());
  MakeDirs(dir / L"Work\\RF2");
  // The last argument is the launcher's working directory, so "RF2" means Work\RF2.
  ASSERT_EQ(Run(exe, {}, {{L"RUNFILES_DIR", L"RF2"}}, dir / L"Work").exit_code, 0u);
  child = Child(L"python");
  std::wstring expected = AsciiLower(dir / L"Work\\RF2");
  EXPECT_EQ(child.env[L"RUNFILES_DIR"], expected);
  EXPECT_EQ(MainFileOf(child), expected + L"/ws/pkg/main.py");
}

TEST_F(RunfilesTest, UnconvertibleRunfilesDir) {
  std::wstring exe = Stamp(L"app.exe", Python("pkg/main.py"));
  ProcessResult r = Run(exe, {}, {{L"RUNFILES_DIR", L"/x"}});
  // The message names /x/MANIFEST, not /x: it is the search for a manifest in the directory that
  // fails first.
  EXPECT_EQ(r.err,
            "LAUNCHER ERROR: Couldn't convert /x/MANIFEST to absolute Windows path: Unix-style "
            "paths are unsupported\r\n");
  EXPECT_EQ(r.exit_code, 1u);

  WriteFileBytes(dir / L"M", "ws/pkg/main.py x\n");
  // A usable manifest variable gets the launcher past the manifest search, so this failure comes
  // from the later step that works out the directory. It adds a second line to the error, and
  // having a manifest does not save the launch.
  r = Run(exe, {}, {{L"RUNFILES_DIR", L"//server/share"}, {L"RUNFILES_MANIFEST_FILE", dir / L"M"}});
  EXPECT_EQ(r.err,
            "LAUNCHER ERROR: Failed to normalize //server/share: network paths are "
            "unsupported\r\n"
            "LAUNCHER ERROR: GetRunfilesDir Failed\r\n");
  EXPECT_EQ(r.exit_code, 1u);
  // The records are not cleared between the two runs, so this count covers both.
  EXPECT_EQ(Children(L"python"), 0u);
}

TEST_F(RunfilesTest, ManifestLines) {
  struct Case {
    const char* manifest;
    const char* main_file;  // the runfiles path looked up
    std::wstring expected;
  } cases[] = {
      {"ws/pkg/main.py C:\\Program Files\\x y.py\n", "pkg/main.py", L"C:\\Program Files\\x y.py"},
      {"ws/pkg/main.py first\r\nws/pkg/main.py second\r\n", "pkg/main.py", L"first"},
      {"ws/pkg/data file.txt C:\\d\n", "pkg/data", L"file.txt C:\\d"},
      {"ws/\xc3\xa4\xe4\xb8\xad C:\\\xc3\xa9\n", "\xc3\xa4\xe4\xb8\xad", L"C:\\\u00e9"},
      {"ws/empty \n", "empty", L""},
      {"ws/last C:\\no-line-end", "last", L"C:\\no-line-end"},
      {"ws/bad \xff\xfe\n", "bad", L"\ufffd\ufffd"},  // malformed UTF-8 is not fatal
      {"ws/../other_ws/t x\nother_ws/t y\n", "../other_ws/t", L"y"},
      {"ws/../x z\n../x w\n", "../../x", L"w"},
  };
  // A line is split at its first blank: "ws/pkg/data file.txt C:\d" has the key ws/pkg/data and
  // the value "file.txt C:\d". The path looked up is normalized first, the keys are not:
  // "../other_ws/t" becomes ws/../other_ws/t, then other_ws/t, and finds y, while the line spelled
  // ws/../other_ws/t is passed by. Likewise "../../x" ends as ../x and finds w.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.manifest);
    RemoveTree(records());
    MakeDirs(records());
    // The main file is part of the launch records, so each case needs its launcher stamped anew.
    std::wstring exe = Stamp(L"app.exe", Python(c.main_file));
    WriteFileBytes(dir / L"app.exe.runfiles\\MANIFEST", c.manifest);
    ProcessResult r = Run(exe);
    ASSERT_EQ(r.exit_code, 0u) << r.err;
    EXPECT_EQ(MainFileOf(Child(L"python")), c.expected);
  }
}

TEST_F(RunfilesTest, BadManifests) {
  struct Case {
    const char* manifest;
    const char* err;
  } cases[] = {
      {"ws/a x\n\nws/pkg/main.py y\n", "LAUNCHER ERROR: Wrong MANIFEST format at line: \r\n"},
      {"ws/pkg/main.py y\n\n", "LAUNCHER ERROR: Wrong MANIFEST format at line: \r\n"},
      {"ws/pkg/main.py y\r\n\r\n", "LAUNCHER ERROR: Wrong MANIFEST format at line: \r\n"},
      {"ws/pkg/main.py y\nno-blank\n",
       "LAUNCHER ERROR: Wrong MANIFEST format at line: no-blank\r\n"},
      {"\xc3\xa4\xe4\xb8\xad\n",
       "LAUNCHER ERROR: Wrong MANIFEST format at line: \xc3\xa4\xe4\xb8\xad\r\n"},
  };
  std::wstring exe = Stamp(L"app.exe", Python("pkg/main.py"));
  // A bad line is fatal even after the line that was wanted, as in "ws/pkg/main.py y" followed by
  // an empty line: a match does not end the check of the manifest. A line with only CR and LF
  // counts as empty.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.manifest);
    WriteFileBytes(dir / L"app.exe.runfiles\\MANIFEST", c.manifest);
    ProcessResult r = Run(exe);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.exit_code, 1u);
  }
  // No case may start a child, so one count after the loop serves for all of them.
  EXPECT_EQ(Children(L"python"), 0u);
}

TEST_F(RunfilesTest, LongBadManifestLineIsCut) {
  std::wstring exe = Stamp(L"app.exe", Python("pkg/main.py"));
  WriteFileBytes(dir / L"app.exe.runfiles\\MANIFEST", std::string(5000000, 'x') + "\n");
  ProcessResult r = Run(exe);
  // The first 1,000 characters are shown, followed by the length of the whole line.
  EXPECT_EQ(r.err, "LAUNCHER ERROR: Wrong MANIFEST format at line: " + std::string(1000, 'x') +
                       "... (5000000 characters)\r\n");
  EXPECT_EQ(r.exit_code, 1u);
}

TEST_F(RunfilesTest, LongBadManifestLineIsCountedInUtf16Units) {
  std::wstring exe = Stamp(L"app.exe", Python("pkg/main.py"));
  std::string line = std::string(999, 'x') + "\xf0\x9f\x98\x80";  // a pair at 999 and 1000
  // Each of these is two bytes but one UTF-16 unit. The line has 999 + 2 + 2,500,000 = 2,501,001
  // units, against 5,001,003 bytes, so a count of bytes would show. A cut at 1,000 units would
  // split the pair, so 999 are printed.
  for (int i = 0; i < 2500000; ++i) line += "\xc3\xa4";
  WriteFileBytes(dir / L"app.exe.runfiles\\MANIFEST", line + "\n");
  ProcessResult r = Run(exe);
  EXPECT_EQ(r.err, "LAUNCHER ERROR: Wrong MANIFEST format at line: " + std::string(999, 'x') +
                       "... (2501001 characters)\r\n");
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_EQ(Children(L"python"), 0u);
}

// The limit is inclusive: 1,000 bytes may be held, 1,001 may not.
bool HoldUpTo1000Bytes(size_t bytes) { return bytes <= 1000; }

// The Python launcher's own planning, which loads the manifest beside
// %ZORVU_TEST_OWN_PATH%, and its failure reported as the entry point does.
void ConstructPythonLauncher() {
  const launcher::LaunchInfoMap launch_info = {
      {launch_data::kBinaryType, L"Python"},
      {launch_data::kWorkspaceName, L"ws"},
      {launch_data::kSymlinkRunfilesEnabled, L"0"},
      {launch_data::kPythonBinPath, L"C:\\python.exe"},
      {launch_data::kPythonFileShortPath, L"pkg/main.py"},
  };
  // Zeroed, so that the path is empty if the variable is not set.
  wchar_t own_path[MAX_PATH] = {};
  GetEnvironmentVariableW(L"ZORVU_TEST_OWN_PATH", own_path, MAX_PATH);
  launcher::RunId run_id;
  // The launcher's own path also serves as its only argument. These values are matched by
  // position, so their order matters.
  const launcher::LaunchInputs inputs{own_path,    {own_path},
                                      launch_info, launcher::ObserveEnvironment(),
                                      L"c:\\",     launcher::DiskFileQuery(),
                                      run_id};
  launcher::Result<launcher::LaunchPlan> plan =
      launcher::PlanLaunch(inputs, launcher::PlannerFor(L"Python"));
  // A plan that succeeds prints nothing, so a test that expects an error text fails on the
  // comparison.
  if (plan.ok()) return;
  launcher::ReportErrorText(plan.failure().message);
  // Hands the failure's own exit code to the parent test, which checks it.
  std::exit(static_cast<int>(plan.failure().exit_code));
}

// The launcher's own loading, with allocations over 1,000 bytes refused: a
// real path of gigabytes is too heavy to build here.
CHILD_CASE(ManifestValueTooBigToHold) {
  // Must come before the planning, which loads the manifest. Nothing puts the former check back,
  // as HoldLimitTest does, because the child case's process ends with it.
  launcher::ReplaceHoldCheck(HoldUpTo1000Bytes);
  ConstructPythonLauncher();
}

// A line longer than the read buffer doubles it, up to what can be held.
bool HoldUpToTwoChunks(size_t bytes) { return bytes <= 2 * launcher::kManifestChunkSize; }
CHILD_CASE(ManifestLineTooLongToHold) {
  launcher::ReplaceHoldCheck(HoldUpToTwoChunks);
  ConstructPythonLauncher();
}

// A disk error in the manifest's second chunk, which Wine cannot make.
BOOL WINAPI SecondReadFails(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read,
                            LPOVERLAPPED overlapped) {
  // Counts the calls in this process. Only the second one fails; the first and any later ones go
  // to the real ReadFile.
  static int reads = 0;
  if (++reads == 2) {
    *read = 0;
    // Fails as ReadFile itself does: no bytes read, the last error set, then FALSE.
    SetLastError(ERROR_CRC);
    return FALSE;
  }
  return ReadFile(file, buffer, size, read, overlapped);
}
CHILD_CASE(ManifestReadFailsInTheSecondChunk) {
  launcher::ReplaceManifestReadFile(SecondReadFails);
  ConstructPythonLauncher();
}

TEST_F(RunfilesTest, ManifestReadErrorsAndLinesTooLongAreReported) {
  const std::wstring manifest = dir / L"app.exe.runfiles\\MANIFEST";
  // Messages show the manifest's path with forward slashes, though it is written with backslashes
  // above.
  const std::string name = Utf8(Slashes(dir.path())) + "/app.exe.runfiles/MANIFEST";
  struct Case {
    const char* child_case;
    std::string manifest;
    std::string err;
  } cases[] = {
      {"ManifestReadFailsInTheSecondChunk",
       LinesOf(3 * launcher::kManifestChunkSize) + "ws/pkg/main.py C:\\found\n",
       "LAUNCHER ERROR: Couldn't read MANIFEST file: " + name + "\r\n"},
      {"ManifestLineTooLongToHold",
       "ws/pkg/main.py " + std::string(3 * launcher::kManifestChunkSize, 'v') + "\n",
       "LAUNCHER ERROR: Couldn't hold MANIFEST file in memory: " + name + "\r\n"},
  };
  // Three chunks of good lines make sure that there is a second read. The wanted line comes after
  // them and would be found if the read error were lost. The long line has 15 + 3C + 1 bytes, with
  // C the chunk size, so a buffer of 2C, the most allowed, cannot take it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.child_case);
    WriteFileBytes(manifest, c.manifest);
    ProcessOptions options;
    // No launcher is stamped at this path; it only tells the child case where to look for the
    // manifest.
    options.env = {{L"ZORVU_TEST_OWN_PATH", dir / L"app.exe"}};
    ProcessResult r = RunChildCase(c.child_case, options);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.exit_code, 1u);
  }
}

TEST_F(RunfilesTest, ManifestValueTooBigToHoldNamesTheManifest) {
  const std::wstring manifest = dir / L"app.exe.runfiles\\MANIFEST";
  // A value is held with one byte more than its length, so these 1,000 bytes ask for 1,001 and are
  // just refused.
  WriteFileBytes(manifest, "ws/pkg/main.py " + std::string(1000, 'v') + "\n");
  ProcessOptions options;
  options.env = {{L"ZORVU_TEST_OWN_PATH", dir / L"app.exe"}};
  ProcessResult r = RunChildCase("ManifestValueTooBigToHold", options);
  EXPECT_EQ(r.err, "LAUNCHER ERROR: Couldn't hold MANIFEST file in memory: " +
                       Utf8(Slashes(dir.path())) + "/app.exe.runfiles/MANIFEST\r\n");
  EXPECT_EQ(r.exit_code, 1u);
}

TEST_F(RunfilesTest, MissFromManifestNamesThePathAndTheManifest) {
  std::wstring exe = Stamp(L"app.exe", Python("pkg/main.py"));
  // A manifest with entries is the only source: a miss is an error and does not fall back to the
  // runfiles directory, as an empty manifest does.
  WriteFileBytes(dir / L"app.exe.runfiles\\MANIFEST", "ws/other x\n");
  ProcessResult r = Run(exe);
  EXPECT_EQ(r.err,
            "LAUNCHER ERROR: Rlocation failed on ws/pkg/main.py, path doesn't exist in "
            "MANIFEST file " +
                Utf8(Slashes(dir.path())) + "/app.exe.runfiles/MANIFEST\r\n");
  EXPECT_EQ(r.exit_code, 1u);
}

TEST_F(RunfilesTest, EmptyManifestFallsBackToTheDirectory) {
  std::wstring exe = Stamp(L"app.exe", Python("pkg/main.py"));
  WriteFileBytes(dir / L"app.exe.runfiles\\MANIFEST", "");
  ASSERT_EQ(Run(exe).exit_code, 0u);
  FakeRecord child = Child(L"python");
  // Nothing can be looked up in an empty manifest, so the path is built as if there were none:
  // lower-case directory, then a forward slash.
  EXPECT_EQ(MainFileOf(child), AsciiLower(dir.path()) + L"\\app.exe.runfiles/ws/pkg/main.py");
  // The manifest file exists, so the child is told to use it.
  EXPECT_EQ(child.env[L"RUNFILES_MANIFEST_ONLY"], L"1");
}

TEST_F(RunfilesTest, AbsolutePathsAreNotResolved) {
  std::wstring exe = Stamp(L"app.exe", Python("C:/python/main.py"));
  WriteFileBytes(dir / L"app.exe.runfiles\\MANIFEST", "ws/other x\n");
  ASSERT_EQ(Run(exe).exit_code, 0u);
  // The manifest has no entry for this path, yet there is no miss: the path reaches the child
  // unchanged, forward slashes included.
  EXPECT_EQ(MainFileOf(Child(L"python")), L"C:/python/main.py");
}

// The launcher reads its manifest in chunks, far shorter than some lines.
TEST_F(RunfilesTest, LongManifestsAcrossReadWindows) {
  // About 15 MB in lines of up to 51 bytes, so the reader goes through many chunks and many lines
  // cross from one to the next.
  std::string many_lines;
  for (int i = 0; i < 300000; ++i) {
    many_lines += "ws/f" + std::to_string(i) + " C:\\some\\long\\directory\\name\\file" +
                  std::to_string(i) + "\r\n";
  }
  // A single value of 20 MiB, which must be read past before the line after it can be found.
  const std::string long_line = "ws/long C:\\" + std::string(20 << 20, 'x') + "\n";
  struct Case {
    const char* name;
    std::string manifest;
    std::string err;  // empty when the main file is found
  } cases[] = {
      {"many lines", many_lines + "ws/pkg/main.py C:\\found\n", ""},
      {"a line longer than a chunk", long_line + "ws/pkg/main.py C:\\found\n", ""},
      {"first line wins across chunks",
       "ws/pkg/main.py C:\\found\n" + many_lines + "ws/pkg/main.py C:\\later\n", ""},
      {"a bad line in a later chunk", many_lines + "bad\nws/pkg/main.py C:\\found\n",
       "LAUNCHER ERROR: Wrong MANIFEST format at line: bad\r\n"},
      {"a bad line after a long line", long_line + "\nws/pkg/main.py C:\\found\n",
       "LAUNCHER ERROR: Wrong MANIFEST format at line: \r\n"},
  };
  std::wstring exe = Stamp(L"app.exe", Python("pkg/main.py"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveTree(records());
    MakeDirs(records());
    WriteFileBytes(dir / L"app.exe.runfiles\\MANIFEST", c.manifest);
    ProcessResult r = Run(exe);
    // The error text is compared in both kinds of case: a launch that finds its main file must
    // print nothing.
    EXPECT_EQ(r.err, c.err);
    if (c.err.empty()) {
      ASSERT_EQ(r.exit_code, 0u);
      EXPECT_EQ(MainFileOf(Child(L"python")), L"C:\\found");
    } else {
      EXPECT_EQ(r.exit_code, 1u);
      EXPECT_EQ(Children(L"python"), 0u);
    }
  }
}

TEST_F(RunfilesTest, ManifestLinesAcrossChunkEnds) {
  std::wstring exe = Stamp(L"app.exe", Python("pkg/main.py"));
  // Takes the reader's own chunk size, so the lines stay on the boundary if that size changes. For
  // example, C - 15 bytes of other lines put the main line's blank, its byte 14, at offset C - 1,
  // the last of the first chunk.
  for (const ManifestAtChunkEnd& c : ManifestsAtChunkEnds(launcher::kManifestChunkSize)) {
    SCOPED_TRACE(c.name);
    RemoveTree(records());
    MakeDirs(records());
    WriteFileBytes(dir / L"app.exe.runfiles\\MANIFEST", c.bytes);
    ProcessResult r = Run(exe);
    // Asks whether there is a text, not whether it is empty: the case of an empty line at C has ""
    // as its bad line and must still fail.
    if (c.bad_line) {
      EXPECT_EQ(r.err, "LAUNCHER ERROR: Wrong MANIFEST format at line: " + *c.bad_line + "\r\n");
      EXPECT_EQ(r.exit_code, 1u);
      EXPECT_EQ(Children(L"python"), 0u);
    } else {
      EXPECT_EQ(r.err, "");
      ASSERT_EQ(r.exit_code, 0u);
      EXPECT_EQ(MainFileOf(Child(L"python")), L"C:\\found");
    }
  }
}

}  // namespace
}  // namespace zorvu::testing
