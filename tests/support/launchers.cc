// Stamped copies of the real launcher.
#include "gtest/gtest.h"
#include "launcher/launch_data_format.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {

// Builds test launchers by appending bytes to the built launcher.exe. StampLauncher encodes its
// records into a block and passes it to StampLauncherRaw, which writes program and tail as one
// file; InstallFake copies the fake interpreter unchanged.
void StampLauncherRaw(const std::wstring& path, const std::string& tail_bytes) {
  std::string bytes = ReadFileBytes(BuiltProgram(L"launcher.exe"));
  ASSERT_FALSE(bytes.empty()) << "launcher.exe is not built beside the tests";
  WriteFileBytes(path, bytes + tail_bytes);
}

void StampLauncher(const std::wstring& path, const LaunchRecords& records) {
  std::vector<launch_data::Record> block;
  for (const auto& [key, value] : records) block.push_back({key, value});
  StampLauncherRaw(path, launch_data::EncodeBlock(block));
}

void InstallFake(const std::wstring& path) {
  CopyFileOrFail(BuiltProgram(L"fake_interpreter.exe"), path);
}

}  // namespace zorvu::testing
