// launcherw.exe as a user meets it, beside launcher.exe: the header that
// makes it windowed, the same launch (arguments, environment, exit codes,
// output through redirected handles), and where its failures go: standard
// error when it is usable, otherwise one message box. Its user32 calls (the
// box, the cursor) are recorded by the stand-in user32.dll.
#include <windows.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/launcher_fixture.h"
#include "tests/fakes/record_format.h"

namespace zorvu::testing {
namespace {

// ---- The header ----

uint32_t Read(const std::string& bytes, size_t at, size_t width) {
  uint32_t value = 0;
  for (size_t i = 0; i < width; ++i) {
    // Assembles the value with the lowest byte first, so the bytes 64 86 read with width 2 give
    // 0x8664. The cast through unsigned char keeps bytes from 0x80 up from being sign-extended
    // over the higher ones. Width must be at most 4, and at() throws on an offset past the end of
    // a truncated image.
    value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes.at(at + i))) << (8 * i);
  }
  return value;
}

struct Image {
  uint16_t subsystem = 0;
  std::vector<std::string> imports;  // lower case, in the table's order
};

// The optional header's subsystem and the import table's DLL names, read
// here byte by byte (PE32+ only).
Image ReadImage(const std::string& bytes) {
  Image image;
  // The word at 0x3C gives the offset of the PE signature. The 20-byte file header follows its 4
  // bytes, so the section count is at pe + 6, the optional header's size at pe + 20 and the
  // optional header itself at pe + 24. The section table starts where the optional header ends.
  const size_t pe = Read(bytes, 0x3C, 4);
  const size_t sections_count = Read(bytes, pe + 6, 2);
  const size_t optional = pe + 24;
  const size_t sections = optional + Read(bytes, pe + 20, 2);
  image.subsystem = static_cast<uint16_t>(Read(bytes, optional + 68, 2));
  const uint32_t import_rva = Read(bytes, optional + 112 + 8, 4);  // data directory 1
  // Turns an address in the loaded image into an offset in the file, by finding the section that
  // covers it. For a section at address 0x3000 whose data starts at file offset 0x1400, the
  // address 0x3010 becomes 0x1410.
  auto offset_of = [&](uint32_t rva) -> size_t {
    for (size_t i = 0; i < sections_count; ++i) {
      const size_t header = sections + 40 * i;
      const uint32_t address = Read(bytes, header + 12, 4);
      const uint32_t size = Read(bytes, header + 8, 4);
      if (rva >= address && rva < address + size) {
        return rva - address + Read(bytes, header + 20, 4);
      }
    }
    return 0;
  };
  // Import descriptors are 20 bytes each with the address of the DLL's name at offset 12. An
  // all-zero descriptor closes the table, so a zero name address ends the loop.
  for (size_t entry = offset_of(import_rva); Read(bytes, entry + 12, 4) != 0; entry += 20) {
    std::string name;
    for (size_t at = offset_of(Read(bytes, entry + 12, 4)); bytes.at(at) != '\0'; ++at) {
      name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(bytes[at]))));
    }
    image.imports.push_back(name);
  }
  return image;
}

struct HeaderCase {
  const wchar_t* launcher;
  uint16_t subsystem;
};

// GoogleTest finds this by argument lookup and prints the launcher's name for a failing case
// instead of the struct's raw bytes.
void PrintTo(const HeaderCase& c, std::ostream* out) { *out << Utf8(c.launcher); }

class LauncherHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(LauncherHeaderTest, ItsSubsystemAndNoUser32AmongItsImports) {
  TempDir dir;
  StampLauncher(dir / L"app.exe", {{"binary_type", "Bash"}}, GetParam().launcher);
  const Image image = ReadImage(ReadFileBytes(dir / L"app.exe"));
  EXPECT_EQ(image.subsystem, GetParam().subsystem);
  // The whole list is compared in table order, so any added, dropped or reordered DLL fails the
  // test. With user32.dll absent here, the "loaded" lines expected further down can only come from
  // a load at run time.
  EXPECT_EQ(image.imports, (std::vector<std::string>{"kernel32.dll", "msvcrt.dll"}));
}

INSTANTIATE_TEST_SUITE_P(
    Launchers, LauncherHeaderTest,
    ::testing::Values(HeaderCase{kConsoleLauncher, IMAGE_SUBSYSTEM_WINDOWS_CUI},
                      HeaderCase{kWindowedLauncher, IMAGE_SUBSYSTEM_WINDOWS_GUI}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) {
      return LauncherKindName(info.param.launcher);
    });

// ---- The same launch from both ----

// Python and Bash targets whose interpreter is in bin\, apart from the
// target's directory, where the user32 stand-in may be.
class BothLaunchersTest : public LauncherTest,
                          public ::testing::WithParamInterface<const wchar_t*> {
 protected:
  const wchar_t* launcher() const { return GetParam(); }
  // Compares pointers, not characters, so the parameters must be the constants themselves, as the
  // instantiation below passes them.
  bool windowed() const { return launcher() == kWindowedLauncher; }

  std::wstring PythonTarget() {
    python = Fake(L"bin\\python.exe");
    return Stamp(L"app.exe",
                 {{"binary_type", "Python"},
                  {"workspace_name", "ws"},
                  {"symlink_runfiles_enabled", "0"},
                  {"python_bin_path", Utf8(python)},
                  {"python_file_short_path", "main.py"}},
                 launcher());
  }

  // Its bash is nowhere: the start fails with error 2.
  std::wstring BashTargetWithoutBash() {
    return Stamp(L"app.exe",
                 {{"binary_type", "Bash"},
                  {"workspace_name", "ws"},
                  {"symlink_runfiles_enabled", "0"},
                  {"bash_bin_path", "C:/nowhere/bash.exe"},
                  {"bash_file_rlocationpath", "ws/t.sh"}},
                 launcher());
  }

  std::string CannotLaunchBash() const {
    // Only the directory is lowered here, and the path inside the runfiles keeps its forward
    // slashes: for C:\Tmp\T1 the script is c:\tmp\t1\app.exe.runfiles/ws/t.sh.
    const std::wstring script = AsciiLower(dir.path()) + L"\\app.exe.runfiles/ws/t.sh";
    return "LAUNCHER ERROR: Cannot launch process: \"bash.exe\" -c \"\\\"$0\\\" \\\"$@\\\"\" " +
           Utf8(script) + "\nReason: (error: 2): " + SystemText(2) + "\n";
  }

  EnvChanges With(const EnvChanges& more) const {
    // Works on a copy, so one run's additions do not stay in the fixture for the next run of the
    // same test.
    EnvChanges env = user32.env;
    env.insert(env.end(), more.begin(), more.end());
    return env;
  }

  ProcessResult RunWithoutStandardHandles(const std::wstring& program) {
    ProcessOptions options;
    // This calls RunProcess directly, so the record directory has to be named here; without it a
    // fake interpreter would return from its Record without writing anything.
    options.env = With({{L"FAKE_RECORD_DIR", records()}});
    options.without_standard_handles = true;
    return RunProcess(CommandLineOf({program}), options);
  }

  void SetUp() override {
    LauncherTest::SetUp();
    // Installed for the console launcher too, so that an empty call record means it made no calls
    // rather than that nobody was listening.
    user32 = InstallUser32StandIn(dir.path(), L"app.exe");
  }

  // Empty until PythonTarget() has run, so a test has to stamp its target before it builds
  // expected text from this.
  std::wstring python;
  User32StandIn user32;
};

TEST_P(BothLaunchersTest, ArgumentsEnvironmentAndEvery32BitExitCodeReachAndComeBack) {
  const std::wstring app = PythonTarget();
  // Each argument strains the quoting in its own way: a space, nothing at all, an inner quote, a
  // trailing backslash that could swallow a closing quote, and a character outside ASCII.
  const std::vector<std::wstring> args = {L"a b", L"", L"x\"y", L"tail\\", L"\u00e9"};
  // The last two codes do not fit a positive int, so a narrowed or clamped exit code would show.
  // Base 0 in wcstoul reads both the decimal and the 0x forms, as the fake interpreter does on its
  // side.
  for (const wchar_t* code : {L"0", L"3", L"0xC0000005", L"0xFFFFFFFF"}) {
    // Record files are named by process ID, so a record from an earlier round would otherwise
    // remain beside the new one.
    RemoveTree(records());
    MakeDirs(records());
    const ProcessResult r = Run(app, args, With({{L"FAKE_EXIT_CODE", code}}));
    EXPECT_EQ(r.exit_code, wcstoul(code, nullptr, 0)) << Utf8(code);
    EXPECT_EQ(r.err, "");
    const FakeRecord child = Child(L"python");
    std::vector<std::wstring> argv = {python, AsciiLower(dir.path()) + L"\\app.exe.runfiles/ws/main.py"};
    argv.insert(argv.end(), args.begin(), args.end());
    EXPECT_EQ(child.argv, argv);
    EXPECT_EQ(child.env.at(L"RUNFILES_DIR"), AsciiLower(dir.path()) + L"\\app.exe.runfiles");
  }
}

TEST_P(BothLaunchersTest, TheChildsOutputComesThroughTheRedirectedHandles) {
  const ProcessResult r = Run(PythonTarget(), {},
                              With({{L"FAKE_STDOUT", L"to stdout"}, {L"FAKE_STDERR", L"to stderr"},
                                    {L"FAKE_EXIT_CODE", L"4"}}));
  EXPECT_EQ(r.exit_code, 4u);
  // The fake interpreter writes its text raw and adds no line end, so it is compared as it stands,
  // without InTextMode.
  EXPECT_EQ(r.out, "to stdout");
  EXPECT_EQ(r.err, "to stderr");
}

TEST_P(BothLaunchersTest, ALauncherErrorGoesToTheRedirectedStandardErrorAndNoBoxShows) {
  const ProcessResult r = Run(BashTargetWithoutBash(), {}, user32.env);
  EXPECT_EQ(r.exit_code, 2u);
  EXPECT_EQ(r.err, InTextMode(CannotLaunchBash()));
  EXPECT_EQ(User32Calls(user32), "");
}

TEST_P(BothLaunchersTest, OnlyTheWindowedLauncherClearsTheStartUpCursorOnceTheChildRuns) {
  const ProcessResult r = Run(PythonTarget(), {}, user32.env);
  EXPECT_EQ(r.exit_code, 0u);
  EXPECT_EQ(Children(L"python"), 1u);
  // Posting a null message to the launcher's own queue and then taking it shows Windows that the
  // program has reached its message loop, which ends the start-up cursor. The post must come
  // first: GetMessageW waits when the queue is empty.
  EXPECT_EQ(User32Calls(user32),
            windowed() ? "loaded\nPostMessageW window=0 message=0\nGetMessageW\n" : "");
}

TEST_P(BothLaunchersTest, APrintedCommandLoadsNoUser32) {
  const ProcessResult r = Run(PythonTarget(), {L"--print_launcher_command"}, user32.env);
  EXPECT_EQ(r.exit_code, 0u);
  // One argument is printed per line. The option itself is the last of them, because it is passed
  // on like the target's other arguments.
  EXPECT_EQ(r.out, InTextMode(Utf8(python) + "\n" + Utf8(AsciiLower(dir.path())) +
                              "\\app.exe.runfiles/ws/main.py\n--print_launcher_command\n"));
  EXPECT_EQ(User32Calls(user32), "");
}

// The box's text is the reports as standard error would have had them,
// without the last line feed, as the stand-in records it.
std::string AsRecorded(std::string text) {
  // The text must not be empty, since pop_back needs a character to remove; both callers pass text
  // that ends in a line feed. Inner line feeds become the two characters \n, which keeps each
  // recorded call on one line.
  text.pop_back();
  return EscapeRecordValue(text);
}

TEST_P(BothLaunchersTest, WithoutStandardHandlesOnlyTheWindowedLauncherShowsABox) {
  const ProcessResult r = RunWithoutStandardHandles(BashTargetWithoutBash());
  EXPECT_EQ(r.exit_code, 2u);
  // The console launcher has a console to write to, even with no handles.
  EXPECT_EQ(User32Calls(user32),
            windowed() ? "loaded\nMessageBoxW title=app.exe flags=16 text=" +
                             AsRecorded(CannotLaunchBash()) + "\n"
                       : "");
}

TEST_P(BothLaunchersTest, WithoutStandardHandlesEveryReportOfTheRunIsInTheOneBox) {
  StampLauncherRaw(dir / L"app.exe", "", launcher());  // no launch data
  const ProcessResult r = RunWithoutStandardHandles(dir / L"app.exe");
  EXPECT_EQ(r.exit_code, 1u);
  // Both reports are expected in one text, in the order they were made. A box for each would
  // record two MessageBoxW lines and fail the exact comparison.
  const std::string reports =
      "LAUNCHER ERROR: No data appended, cannot launch anything!\n"
      "LAUNCHER ERROR: Failed to parse launch info.\n";
  EXPECT_EQ(User32Calls(user32),
            windowed() ? "loaded\nMessageBoxW title=app.exe flags=16 text=" + AsRecorded(reports) +
                             "\n"
                       : "");
}

INSTANTIATE_TEST_SUITE_P(Launchers, BothLaunchersTest,
                         ::testing::Values(kConsoleLauncher, kWindowedLauncher),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                           return LauncherKindName(info.param);
                         });

TEST(WindowedLauncherDisplayTest, TheBoxAndTheCursorOnADesktop) {
  GTEST_SKIP() << "Wine without a display shows no window and no cursor; the box and the "
                  "cursor calls are checked through the stand-in user32.dll";
}

}  // namespace
}  // namespace zorvu::testing
