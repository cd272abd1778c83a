/*
 * Runs the stamp executable as a child process and builds the files and bytes that its tests
 * compare. RunStamp sends the child's stdout and stderr to two files in a TempDir of its own and
 * reads them back once the child has ended, so output of any length cannot block on a full pipe.
 * Block puts its length through Trailer, which works by shifts and so gives the same bytes on a
 * host of either byte order.
 */
#include "tests/host/stamp/run_tool.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "gtest/gtest.h"

extern char** environ;

namespace zorvu::stamp_test {

ToolResult RunStamp(const std::vector<std::string>& args) {
  TempDir capture;
  const std::string out_path = capture / "out";
  const std::string err_path = capture / "err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT, 0600);

  // These pointers lead into args, which outlives the call, and the list has to end with a null
  // pointer.
  std::vector<char*> argv = {const_cast<char*>(STAMP_EXE)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  ToolResult result;
  pid_t pid;
  int spawned = posix_spawn(&pid, STAMP_EXE, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << STAMP_EXE;
    return result;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal leaves exit_code at -1, which no expected status matches.
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  result.out = ReadFile(out_path);
  result.err = ReadFile(err_path);
  return result;
}

TempDir::TempDir() {
  // mkdtemp replaces the six X in place, so pattern holds the real name afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "stamp-test-XXXXXX").string();
  if (mkdtemp(&pattern[0]) == nullptr) ADD_FAILURE() << "cannot make " << pattern;
  dir = pattern;
}

TempDir::~TempDir() {
  // The overload with an error code does not throw on a failed removal, as a destructor must not.
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

std::string Trailer(int64_t n) {
  std::string bytes;
  for (int i = 0; i < 8; ++i) {
    // Trailer(127) gives 0x7F and seven NUL bytes, Trailer(-5) gives 0xFB and seven 0xFF.
    bytes.push_back(static_cast<char>((static_cast<uint64_t>(n) >> (8 * i)) & 0xFF));
  }
  return bytes;
}

std::string Block(const std::string& records, size_t padding) {
  return records + std::string(padding, '\0') + Trailer(records.size() + padding);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(file.good()) << "cannot write " << path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string> DirectoryEntries(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace zorvu::stamp_test
