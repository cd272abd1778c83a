// Removing a junction directory: what goes, what stays, what is reported.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "gtest/gtest.h"
#include "launcher/execute/junction_directory.h"
#include "src/main/native/windows/junction.h"
#include "tests/classpath_jar/jar_fixture.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {
namespace {

// The directory the child cases work on, handed over by the parent.
std::wstring ChildTarget() {
  wchar_t value[32768];
  DWORD n = GetEnvironmentVariableW(L"JUNCTION_DIR_UNDER_TEST", value, 32768);
  // On success the call returns the length without the terminator; when the buffer is too small it
  // returns the size needed. That is 32768 or more here, so n is not used as a length and the
  // result is empty, as it is for an unset variable.
  return std::wstring(value, n < 32768 ? n : 0);
}

CHILD_CASE(RemoveJunctionDirectory) { launcher::RemoveJunctionDirectory(ChildTarget()); }

// Runs the removal in a process of its own, so that what it writes to stderr and how it ends can
// be compared. The case is found by its name as a string, so CHILD_CASE and this call must be
// renamed together.
ProcessResult RemoveInChild(const std::wstring& dir) {
  ProcessOptions options;
  options.env = {{L"JUNCTION_DIR_UNDER_TEST", dir}};
  return RunChildCase("RemoveJunctionDirectory", options);
}

TEST(RemoveJunctionDirectoryTest, MissingDirectoryIsNoError) {
  TempDir tmp;
  ProcessResult r = RemoveInChild(tmp / L"app.exe.j-none");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, kChildCaseReturned);
}

TEST(RemoveJunctionDirectoryTest, EmptyDirectoryGoes) {
  TempDir tmp;
  MakeDirs(tmp / L"app.exe.j-x");
  ProcessResult r = RemoveInChild(tmp / L"app.exe.j-x");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, kChildCaseReturned);
  EXPECT_FALSE(PathExists(tmp / L"app.exe.j-x"));
}

// Only junctions belong there; anything else is reported, left, and the
// directory with it.
TEST(RemoveJunctionDirectoryTest, FileInsideIsReportedAndKept) {
  TempDir tmp;
  WriteFileBytes(tmp / L"app.exe.j-x\\0", "file");
  ProcessResult r = RemoveInChild(tmp / L"app.exe.j-x");
  // Two reports in this order: 267 for the entry, which is a file and not a directory, then 145
  // for the directory that still holds it. The first failure does not end the removal.
  EXPECT_EQ(r.err, LauncherError(L"Failed to delete junction directory: (error: 267): " +
                                 Wide(SystemText(ERROR_DIRECTORY))) +
                       LauncherError(L"Failed to delete junction directory: (error: 145): " +
                                     Wide(SystemText(ERROR_DIR_NOT_EMPTY))));
  EXPECT_EQ(r.exit_code, kChildCaseReturned);
  EXPECT_EQ(ReadFileBytes(tmp / L"app.exe.j-x\\0"), "file");
}

TEST(RemoveJunctionDirectoryTest, JunctionsGoAndTheirTargetsStay) {
  TempDir tmp;
  WriteFileBytes(tmp / L"target\\lib\\a.jar", "kept");
  MakeDirs(tmp / L"app.exe.j-x");
  // The first junction also serves as the probe: if it cannot be made, the test is skipped. Once
  // it exists, a failure to make the second is a real failure, hence the ASSERT below.
  if (windows::CreateJunction(tmp / L"app.exe.j-x\\0", tmp / L"target", nullptr) !=
      windows::JunctionResult::Ok) {
    GTEST_SKIP() << kNoJunctions;
  }
  ASSERT_EQ(windows::CreateJunction(tmp / L"app.exe.j-x\\1", tmp / L"target\\lib", nullptr),
            windows::JunctionResult::Ok);
  ProcessResult r = RemoveInChild(tmp / L"app.exe.j-x");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, kChildCaseReturned);
  EXPECT_FALSE(PathExists(tmp / L"app.exe.j-x"));
  // Both junctions lead to this file, one through target and one through target\lib, so a removal
  // that went into either of them would have deleted it.
  EXPECT_EQ(ReadFileBytes(tmp / L"target\\lib\\a.jar"), "kept");
}

}  // namespace
}  // namespace zorvu::testing
