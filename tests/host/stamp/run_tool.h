// Runs the built stamp tool as a user would, with its output captured.
#ifndef TESTS_HOST_STAMP_RUN_TOOL_H_
#define TESTS_HOST_STAMP_RUN_TOOL_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zorvu::stamp_test {

struct ToolResult {
  int exit_code = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

ToolResult RunStamp(const std::vector<std::string>& args);

// A fresh directory, removed with its content at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string operator/(const std::string& name) const { return (dir / name).string(); }
  const std::filesystem::path& path() const { return dir; }

 private:
  std::filesystem::path dir;
};

// The 8-byte little-endian length, written out here apart from the product.
std::string Trailer(int64_t n);
// The block as the tool writes it: records, then padding NUL bytes, then
// the trailer, which counts both.
std::string Block(const std::string& records, size_t padding);

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
std::vector<std::string> DirectoryEntries(const std::filesystem::path& dir);  // sorted names

}  // namespace zorvu::stamp_test

#endif  // TESTS_HOST_STAMP_RUN_TOOL_H_
