// Python targets: the interpreter and the file it runs.
#include <string>

#include "tests/e2e/launcher_fixture.h"

namespace zorvu::testing {
namespace {

// Stamps launch data into a launcher executable, runs it and checks which interpreter was started
// and which file it got as its first argument. Python() builds the records the cases share, and
// each test adds the ones it varies. The fake interpreter leaves a record of its launch, which
// Child() reads back and Children() counts. Tests that launch successfully in a loop empty the
// record directory before each launch, so that the record read belongs to the current case.
class PythonTest : public LauncherTest {
 protected:
  // The keys that choose the file to run are left to the caller, because the tests cover their
  // absence as well as their values.
  LaunchRecords Python(const std::string& python, const LaunchRecords& more) {
    LaunchRecords data = {{"binary_type", "Python"},
                          {"workspace_name", "main_ws"},
                          {"symlink_runfiles_enabled", "0"},
                          {"python_bin_path", python}};
    data.insert(data.end(), more.begin(), more.end());
    return data;
  }
};

TEST_F(PythonTest, FileToRun) {
  std::wstring python = Fake(L"py\\python.exe");
  std::wstring runfiles = AsciiLower(dir.path()) + L"\\app.exe.runfiles/";
  // A path that starts with ../ leaves the main workspace: ../other_ws/tool.py is expected under
  // other_ws, with no main_ws in it. When the main file is absent or empty, use_zip_file decides,
  // and only the exact text 1 selects app.zip; both 0 and true give app.
  struct Case {
    LaunchRecords more;
    std::wstring file;
  } cases[] = {
      {{{"python_file_short_path", "pkg/main.py"}}, runfiles + L"main_ws/pkg/main.py"},
      {{{"python_file_short_path", "../other_ws/tool.py"}}, runfiles + L"other_ws/tool.py"},
      {{{"python_file_short_path", ""}, {"use_zip_file", "1"}}, dir / L"app.zip"},
      {{{"use_zip_file", "1"}}, dir / L"app.zip"},
      {{{"use_zip_file", "0"}}, dir / L"app"},
      {{{"use_zip_file", "true"}}, dir / L"app"},
  };
  for (const Case& c : cases) {
    RemoveTree(records());
    MakeDirs(records());
    ProcessResult r = Run(Stamp(L"app.exe", Python(Utf8(python), c.more)), {L"--flag", L"a b"});
    ASSERT_EQ(r.exit_code, 0u) << r.err;
    FakeRecord child = Child(L"python");
    EXPECT_EQ(child.argv, (std::vector<std::wstring>{python, c.file, L"--flag", L"a b"}));
    // The program is quoted even without a blank in it, an argument only when it needs it. The
    // file is compared bare, so the temporary directory's path must hold no blank.
    EXPECT_EQ(child.command_line, L"\"" + python + L"\" " + c.file + L" --flag \"a b\"");
  }
}

TEST_F(PythonTest, UseZipFileIsRequiredOnlyWithoutAMainFile) {
  std::wstring python = Fake(L"py\\python.exe");
  ProcessResult r = Run(Stamp(L"app.exe", Python(Utf8(python), {{"python_file_short_path", ""}})));
  EXPECT_EQ(r.err, "LAUNCHER ERROR: Cannot find key \"use_zip_file\" from launch data.\r\n\r\n");
  EXPECT_EQ(r.exit_code, 1u);
  // The missing key is reported before any interpreter starts.
  EXPECT_EQ(Children(L"python"), 0u);
}

TEST_F(PythonTest, InterpreterChoice) {
  Fake(L"python.exe");  // found beside the launcher by the program search
  std::wstring resolved = Fake(L"resolved\\python.exe");
  // The interpreter is looked up under its path as given, with no main_ws/ in front, while m.py is
  // looked up as main_ws/m.py.
  WriteFileBytes(dir / L"app.exe.runfiles\\MANIFEST",
                 "Python/python.exe " + Utf8(resolved) + "\nmain_ws/m.py C:\\m.py\n");
  struct Case {
    const char* python_bin_path;
    std::wstring program;
  } cases[] = {
      {"python", dir / L"python.exe"},
      {"python.exe", dir / L"python.exe"},
      {"python.EXE", dir / L"python.exe"},
      {"Python/python.exe", resolved},                   // capital P: a runfiles path
      {"C:/Python312/python.exe", dir / L"python.exe"},  // missing: the search
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.python_bin_path);
    RemoveTree(records());
    MakeDirs(records());
    ProcessResult r =
        Run(Stamp(L"app.exe", Python(c.python_bin_path, {{"python_file_short_path", "m.py"}})));
    ASSERT_EQ(r.exit_code, 0u) << r.err;
    FakeRecord child = Child(L"python");
    EXPECT_EQ(AsciiLower(child.program), AsciiLower(c.program));
    EXPECT_EQ(child.argv[1], L"C:\\m.py");
  }
}

// The bare python.exe fallback is never taken from the working directory.
TEST_F(PythonTest, APlantedPythonInTheWorkingDirectoryNeverRuns) {
  Fake(L"cwd\\python.exe");
  WriteFileBytes(dir / L"app.exe.runfiles\\MANIFEST", "main_ws/m.py C:\\m.py\n");
  for (const char* python : {"python", "python.exe"}) {
    SCOPED_TRACE(python);
    // The entry . in PATH leads to the planted file as well, so neither the current directory nor
    // a relative PATH entry may be searched.
    ProcessResult r = Run(Stamp(L"app.exe", Python(python, {{"python_file_short_path", "m.py"}})),
                          {}, {{L"PATH", L".;cwd"}}, dir / L"cwd");
    EXPECT_EQ(r.err,
              "LAUNCHER ERROR: Cannot launch process: \"python.exe\" C:\\m.py\r\nReason: "
              "(error: 2): " +
                  InTextMode(SystemText(2)) + "\r\n");
    // The exit code is 2 here, not the 1 that bad launch data gives.
    EXPECT_EQ(r.exit_code, 2u);
    EXPECT_EQ(Children(L"python"), 0u);
  }
}

}  // namespace
}  // namespace zorvu::testing
