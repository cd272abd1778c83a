// One child process launch as a plain value: a launcher decides it, the
// executor (executor.h) carries it out. No system calls here, so that the
// decisions can be tested and fuzzed on any host.
#ifndef LAUNCHER_RULES_LAUNCH_PLAN_H_
#define LAUNCHER_RULES_LAUNCH_PLAN_H_

#include <string>
#include <vector>

namespace zorvu::launcher {

// Whether the child shares the launcher's console or runs without a window.
enum class ConsoleWindow { kShared, kNone };

// What a launch shows on standard output instead of starting anything.
enum class PrintMode {
  kNone,        // start the child
  kCommand,     // the program and then every quoted argument, one a line
  kExecutable,  // the program alone
};

struct EnvironmentChange {
  std::wstring name;
  std::wstring value;
};

// A file the launch writes before it prints or starts anything.
struct LaunchFile {
  std::wstring path;  // written through its long-path form from 260 units on
  std::string bytes;
  const char* unwritable_format;  // the failure (ASCII); its %ls takes the path
};

// A directory of junctions, made before the launch's files are written: one
// of the same name is removed first, then the directory is made and its
// junctions in their order.
struct JunctionDirectory {
  std::wstring path;
  // junctions[i] leads to the directory targets[i]. Two vectors of strings
  // need no vector code of their own (docs/size.md).
  std::vector<std::wstring> junctions;
  std::vector<std::wstring> targets;
  // The failure (ASCII); its %ls takes the error text of the junction.
  const char* unmade_format = nullptr;
};

// The files of a launch: made before it prints or starts anything, and
// removed once the child has ended, could not start, or the command was
// printed; the files to write are removed too. A failure to remove one is
// harmless: its name is this run's.
struct LaunchFiles {
  // None when its path is empty. Removed with what lies in it.
  JunctionDirectory junction_directory;
  std::vector<LaunchFile> to_write;
  std::vector<std::wstring> to_remove;  // first; then the files written
};

struct LaunchPlan {
  std::wstring executable;              // a path, or a bare name for the program search
  std::vector<std::wstring> arguments;  // unquoted; the executable is not among them
  // arguments as the command line and the print show them.
  std::vector<std::wstring> quoted_arguments;
  ConsoleWindow console_window = ConsoleWindow::kShared;
  PrintMode print_mode = PrintMode::kNone;
  // The child's environment: the launcher's own with these changes, in
  // order. A print starts no child and so makes none.
  std::vector<EnvironmentChange> environment;
  LaunchFiles files;
  // Where the search for a bare program name looks first: the directory of
  // the launcher's own path, as the launch observed it.
  std::wstring launcher_directory;
};

// kCommand when an argument is exactly "--print_launcher_command".
PrintMode PrintModeOf(const std::vector<std::wstring>& arguments);

// The plan of a launcher's own child: in the launcher's console, printed
// instead of started when an argument asks for that, nothing else yet.
LaunchPlan PlanChild(const std::wstring& executable, std::vector<std::wstring> arguments);

// What a print run writes: the executable unquoted, then (for kCommand) each
// quoted argument, every one followed by a line feed.
std::wstring PrintedText(const std::wstring& executable, PrintMode mode,
                         const std::vector<std::wstring>& quoted_arguments);

// Where the child finds its runfiles: views of the launcher's own fields, so
// that asking copies neither path.
struct RunfilesLocation {
  bool symlink_runfiles_enabled = false;
  const std::wstring& manifest_file;  // empty when there is none
  const std::wstring& runfiles_dir;
};

// RUNFILES_DIR for a runfiles tree, otherwise RUNFILES_MANIFEST_ONLY and
// RUNFILES_MANIFEST_FILE, in that order.
std::vector<EnvironmentChange> RunfilesEnvironment(const RunfilesLocation& runfiles);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_RULES_LAUNCH_PLAN_H_
