// Shared test infrastructure: child processes with captured output, child
// cases (the test program re-run as a child to check fatal paths), temporary
// directories, file bytes, stamped launchers and the fake interpreters' records.
#ifndef TESTS_SUPPORT_TEST_SUPPORT_H_
#define TESTS_SUPPORT_TEST_SUPPORT_H_

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorvu::testing {

// ---- Processes ----

struct ProcessResult {
  uint32_t exit_code = 0;
  std::string out;  // raw bytes of standard output
  std::string err;  // raw bytes of standard error
};

// Variables to set (a value) or remove (nullopt) in the child's environment,
// on top of the test's own.
using EnvChanges = std::vector<std::pair<std::wstring, std::optional<std::wstring>>>;

// Where the child's standard output goes.
enum class StandardOutput {
  kCaptured,    // a pipe the test reads into ProcessResult::out
  kNoHandle,    // no handle at all
  kReaderGone,  // a pipe whose reading end is closed before the child starts
  kFile,        // ProcessOptions::output_file, opened for writing
};

struct ProcessOptions {
  EnvChanges env;
  std::wstring cwd;         // empty: the test's own
  std::string stdin_bytes;  // fed to the child's standard input
  // The child gets no standard handles at all (null ones), as a windowed
  // program started from Explorer; out and err stay empty.
  bool without_standard_handles = false;
  StandardOutput standard_output = StandardOutput::kCaptured;
  std::wstring output_file = {};  // for StandardOutput::kFile
};

// Called on a reading thread with standard error as read so far, each time
// more of it arrives: a test can act at a known point of a run.
using ErrWatcher = std::function<void(const std::string& err)>;

// Starts command_line as it stands (the caller quotes), captures both output
// streams through pipes, waits, and returns the whole 32-bit exit code.
// A failed start fails the current test and returns exit code 0xFFFFFFFF.
// Wine's refusals under load (ERROR_INTERNAL_ERROR) are tried again: of this
// start, and of a launcher's start of its child, which it reports.
ProcessResult RunProcess(const std::wstring& command_line, const ProcessOptions& options = {},
                         const ErrWatcher& on_err = {});

// Starts command_line with the options' environment and directory, its
// standard handles on the null device, and does not wait. When job is given
// the process starts suspended and runs only once it is in the job. The
// caller owns the returned handle; a failed start fails the current test and
// returns null.
void* StartProcess(const std::wstring& command_line, const ProcessOptions& options = {},
                   void* job = nullptr);

// Quotes one argument for the Windows C runtime's splitting (a second,
// independent writing of the rule, so that tests do not trust the product's).
std::wstring QuoteForTest(const std::wstring& argument);
// Quotes every element and joins them with blanks; the first is the program.
std::wstring CommandLineOf(const std::vector<std::wstring>& argv);

// ---- Child cases ----
// CHILD_CASE(Name) { ... } defines code that runs only in a child: the test
// program started again with ZORVU_TEST_CHILD_CASE=Name. A child case that
// returns ends with exit code kChildCaseReturned.
constexpr uint32_t kChildCaseReturned = 250;
void RegisterChildCase(const char* name, void (*body)());
ProcessResult RunChildCase(const char* name, const ProcessOptions& options = {});
// Called first by the test programs' main: runs the requested case, if any,
// and exits.
void RunChildCaseIfRequested();

// Called before anything else by the test programs' main: leaves the file
// that %ZORVU_STARTED_MARK% names, so that scripts/wine-run can tell a start
// that Wine ended before main from a run of the program.
void LeaveStartedMark();
// Called with main's result as it ends: writes it into that mark and
// returns it, so that wine-run can tell a failure of Wine's own teardown
// after the program ended from the program's result.
int RecordResultInMark(int result);

#define CHILD_CASE(name)                                                     \
  static void ChildCase_##name();                                            \
  static const bool child_case_registered_##name =                           \
      (::zorvu::testing::RegisterChildCase(#name, &ChildCase_##name), true); \
  static void ChildCase_##name()

// ---- Files ----

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object dies. Its path has no trailing separator.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::wstring& path() const { return dir; }
  std::wstring operator/(const std::wstring& name) const { return dir + L"\\" + name; }

 private:
  std::wstring dir;
};

void WriteFileBytes(const std::wstring& path, const std::string& bytes);  // makes parents
std::string ReadFileBytes(const std::wstring& path);  // fails the test when unreadable
bool PathExists(const std::wstring& path);
// The path with its short names expanded, as the launcher sees its own path;
// the path itself when the system cannot expand it.
std::wstring LongForm(const std::wstring& path);
void MakeDirs(const std::wstring& path);
void RemoveTree(const std::wstring& path);
void CopyFileOrFail(const std::wstring& from, const std::wstring& to);

std::string Utf8(const std::wstring& text);
std::wstring Wide(const std::string& utf8);
std::wstring ReplaceAll(std::wstring text, const std::wstring& from, const std::wstring& to);
// A-Z lowered, nothing else: the launcher's comparable form of a path.
std::wstring AsciiLower(std::wstring text);
// The names in dir, sorted, without "." and "..".
std::vector<std::wstring> NamesIn(const std::wstring& dir);

// ---- Expected output ----

// The bytes a launcher error reaches a redirected standard error with: the
// C runtime's text mode writes every LF as CR LF.
std::string LauncherError(const std::wstring& message);
// The system's text for a Windows error code, as FormatMessageA gives it
// (its wording differs between Windows and Wine; the framing does not).
std::string SystemText(uint32_t code);
// 8-bit text as text mode writes it: every LF as CR LF.
std::string InTextMode(const std::string& text);

// Directory of the running test program; the build puts every program there
// (launcher.exe, fake_interpreter.exe, stamp.exe, ...).
std::wstring ProgramDir();
std::wstring BuiltProgram(const std::wstring& name);  // ProgramDir() + "\" + name

// ---- Launchers ----

using LaunchRecords = std::vector<std::pair<std::string, std::string>>;

// The console launcher and the windowed one, as built beside the tests.
constexpr wchar_t kConsoleLauncher[] = L"launcher.exe";
constexpr wchar_t kWindowedLauncher[] = L"launcherw.exe";

// "Console" or "Windowed": a test name for one of the two.
std::string LauncherKindName(const wchar_t* launcher);

// Copies the launcher (launcher.exe unless named) to path and appends the
// block of records (each record followed by one NUL, then the 8-byte length).
void StampLauncher(const std::wstring& path, const LaunchRecords& records,
                   const wchar_t* launcher = kConsoleLauncher);
// Copies the launcher to path and appends raw bytes (for hand-made blocks).
void StampLauncherRaw(const std::wstring& path, const std::string& tail_bytes,
                      const wchar_t* launcher = kConsoleLauncher);

// ---- The user32 stand-in ----
// tests/fakes/user32_stand_in.cc, which records the calls of a windowed
// launcher (its message box, its cursor) and shows nothing.
struct User32StandIn {
  std::wstring record;  // the file it appends to
  EnvChanges env;       // tells it where to record
};
// Copies the stand-in into dir, beside the program under test, and has Wine
// load it for programs named program_name ("app.exe") from a directory that
// holds it. Other programs of the run keep the real one.
User32StandIn InstallUser32StandIn(const std::wstring& dir, const std::wstring& program_name);
// Its lines so far; empty when user32 was never loaded.
std::string User32Calls(const User32StandIn& stand_in);

// ---- Fake interpreters ----
// fake_interpreter.exe, copied under any name (bash.exe, python.exe, java.exe,
// jar.exe), records what it received into
// %FAKE_RECORD_DIR%\<its base name>-<pid>.txt and exits with
// %FAKE_EXIT_CODE_<BASE NAME IN CAPITALS>% or %FAKE_EXIT_CODE% (decimal or
// 0x-hex), 0 when neither is set. FAKE_SLEEP_MS makes it wait before exiting.
// FAKE_BACKGROUND_SLEEP_MS makes it first start a copy of itself with the
// one argument --background, which records and then sleeps that long, and
// not wait for it.
struct FakeRecord {
  uint32_t pid = 0;
  std::wstring program;                  // its own module path
  std::wstring command_line;             // GetCommandLineW, raw
  std::vector<std::wstring> argv;        // as its C runtime split it
  std::vector<std::wstring> argv_shell;  // as CommandLineToArgvW split it
  std::wstring cwd;
  std::map<std::wstring, std::wstring> env;  // recorded variables that were set
  std::vector<std::wstring> block;  // with FAKE_RECORD_BLOCK: every entry, in the block's order
  // For each argument that names a readable file (after a leading '@' is
  // dropped): the argument's index and the file's bytes at the time.
  std::map<size_t, std::string> files;
};

// Copies fake_interpreter.exe to path.
void InstallFake(const std::wstring& path);
// The records under dir whose program base name is base ("java"), oldest first.
std::vector<FakeRecord> ReadFakeRecords(const std::wstring& dir, const std::wstring& base);
// Exactly one record (fails the test otherwise, returning an empty record).
FakeRecord ReadFakeRecord(const std::wstring& dir, const std::wstring& base);

}  // namespace zorvu::testing

#endif  // TESTS_SUPPORT_TEST_SUPPORT_H_
