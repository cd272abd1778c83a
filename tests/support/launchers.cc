// Stamped copies of the real launcher.
#include "gtest/gtest.h"
#include "launcher/rules/launch_data_format.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {

std::string LauncherKindName(const wchar_t* launcher) {
  // Wrapping the pointer in a wstring compares the characters, not the addresses. Any name but the
  // windowed one counts as "Console".
  return std::wstring(launcher) == kWindowedLauncher ? "Windowed" : "Console";
}

void StampLauncherRaw(const std::wstring& path, const std::string& tail_bytes,
                      const wchar_t* launcher) {
  std::string bytes = ReadFileBytes(BuiltProgram(launcher));
  // A fatal assertion returns from this function only: no file is written at path, and the caller
  // goes on.
  ASSERT_FALSE(bytes.empty()) << Utf8(launcher) << " is not built beside the tests";
  WriteFileBytes(path, bytes + tail_bytes);
}

void StampLauncher(const std::wstring& path, const LaunchRecords& records,
                   const wchar_t* launcher) {
  std::vector<launch_data::Record> block;
  // Order and duplicate keys are kept, so a test can stamp either.
  for (const auto& [key, value] : records) block.push_back({key, value});
  StampLauncherRaw(path, launch_data::EncodeBlock(block), launcher);
}

void InstallFake(const std::wstring& path) {
  CopyFileOrFail(BuiltProgram(L"fake_interpreter.exe"), path);
}

}  // namespace zorvu::testing
