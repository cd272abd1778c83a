// An allocation no machine can satisfy, as a user meets it: a launch-data
// block of 4 TiB, held as a hole in a sparse file. (The manifest is read in
// chunks into one buffer, which grows only for a line longer than a chunk:
// its failure is shown with a stand-in hold check; a failed plain
// allocation is shown by the stand-ins' probe.)
#include <windows.h>

#include <cstdint>
#include <string>

#include "src/main/cpp/util/scoped_handle.h"
#include "tests/e2e/launcher_fixture.h"

namespace zorvu::testing {
namespace {

constexpr int64_t kHuge = int64_t{1} << 42;

// Appends a hole of length bytes to the file, then tail: the file system
// stores neither the hole nor reads it back as more than zeros.
void AppendHole(const std::wstring& path, int64_t length, const std::string& tail) {
  mintu_util::ScopedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(file.IsValid()) << GetLastError();
  LARGE_INTEGER distance;
  distance.QuadPart = length;
  ASSERT_TRUE(SetFilePointerEx(file.Get(), LARGE_INTEGER{}, nullptr, FILE_END));
  ASSERT_TRUE(SetFilePointerEx(file.Get(), distance, nullptr, FILE_CURRENT));
  ASSERT_TRUE(SetEndOfFile(file.Get())) << GetLastError();
  DWORD written = 0;
  ASSERT_TRUE(
      WriteFile(file.Get(), tail.data(), static_cast<DWORD>(tail.size()), &written, nullptr));
  ASSERT_EQ(written, tail.size());
}

std::string Trailer(int64_t n) {
  std::string bytes;
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
  return bytes;
}

class AllocationTest : public LauncherTest {};

// Wine's arm64 heap, run through qemu-user, does not refuse a 4 TiB block:
// it takes memory until the Linux kernel's OOM killer ends the process (seen:
// 21 GB resident, then SIGKILL and an exit code of 0), so the refusal cannot
// be shown there, and trying would starve the machine. Windows refuses the
// block, as x64 Wine does.
bool HeapTakesAnyBlock() {
#if defined(_M_ARM64) || defined(__aarch64__)
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
#else
  return false;
#endif
}

TEST_F(AllocationTest, LaunchDataBeyondMemoryIsReportedWithExitCodeOne) {
  if (HeapTakesAnyBlock()) {
    GTEST_SKIP() << "arm64 Wine under qemu-user does not refuse a 4 TiB heap block: the "
                    "process grows until the OOM killer ends it";
  }
  const std::wstring exe = dir / L"app.exe";
  StampLauncherRaw(exe, "");
  AppendHole(exe, kHuge, Trailer(kHuge));
  const ProcessResult r = Run(exe);
  EXPECT_EQ(r.err,
            "LAUNCHER ERROR: Cannot allocate 4398046511104 bytes for the launch data\r\n"
            "LAUNCHER ERROR: Failed to parse launch info.\r\n");
  EXPECT_EQ(r.exit_code, 1u);
}

}  // namespace
}  // namespace zorvu::testing
