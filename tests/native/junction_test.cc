// CreateJunction on a real (Wine) file system: every result that Wine can
// reach, each run once with an error text and once without. Wine makes no
// junctions, so the tests that need one skip there.
#include <windows.h>
#include <winioctl.h>

#include <cwctype>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "src/main/cpp/util/scoped_handle.h"
#include "src/main/native/windows/file.h"
#include "src/main/native/windows/junction.h"
#include "tests/support/test_support.h"

namespace zorvu::windows {
namespace {

using mintu_util::ScopedFindHandle;
using mintu_util::ScopedHandle;
using zorvu::testing::MakeDirs;
using zorvu::testing::PathExists;
using zorvu::testing::ReadFileBytes;
using zorvu::testing::TempDir;
using zorvu::testing::WriteFileBytes;

// Drives CreateJunction against a fresh temporary directory and checks three things per case: the
// result code, the exact error text and what is left on disk. Tests go through the fixture's
// Create, which passes its error string or null depending on the parameter, and compare with
// Expected, which falls back to this sentinel when no text was asked for. Where the system's own
// error code is not fixed, a test first provokes it directly and builds the expected text from it.
// Tests that need a working junction make it through MakeOrSkip and must check IsSkipped
// afterwards.
const std::wstring kUntouched = L"untouched";
// Common start of every error text. The tests append a number in parentheses and the rest, and the
// whole string is compared literally, so a changed number fails them.
const std::wstring kText = L"ERROR: src/main/native/windows/file";

constexpr char kWineMakesNoJunctions[] =
    "Wine cannot make junctions: FSCTL_SET_REPARSE_POINT fails with 50 (ERROR_NOT_SUPPORTED)";

// Lists the names in dir, without a guaranteed order. The prefix turns off path normalization, so
// dir must be absolute and use backslashes. A directory that cannot be listed also gives an empty
// vector, so an empty result alone does not prove that the directory exists.
std::vector<std::wstring> Entries(const std::wstring& dir) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data;
  ScopedFindHandle find(FindFirstFileW((L"\\\\?\\" + dir + L"\\*").c_str(), &data));
  if (!find.IsValid()) return names;
  do {
    const std::wstring name = data.cFileName;
    // Even an empty directory can report these two entries, and counting them would break the
    // emptiness checks.
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(find.Get(), &data));
  return names;
}

// Describes the path itself without following a link, so a reparse point shows its own attribute
// bit. Failure gives INVALID_FILE_ATTRIBUTES.
DWORD AttributesOf(const std::wstring& path) {
  return GetFileAttributesW((L"\\\\?\\" + path).c_str());
}

// True for a directory that is not a link: attributes 0x10 pass, while 0x410 carries the reparse
// bit and fails. A missing path gives false.
bool IsPlainDirectory(const std::wstring& path) {
  const DWORD attrs = AttributesOf(path);
  return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (attrs & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// Opens the path exactly as given, so callers add the prefix themselves. Zero access rights
// suffice for querying information, backup semantics are required to open a directory, and the
// reparse flag opens a link instead of what it leads to.
ScopedHandle OpenForQuery(const std::wstring& path) {
  return ScopedHandle(CreateFileW(
      path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// Param: whether an error text is asked for. Without one the results and the
// disk must come out the same.
class JunctionTest : public ::testing::TestWithParam<bool> {
 protected:
  JunctionResult Create(const std::wstring& name, const std::wstring& target) {
    return CreateJunction(name, target, GetParam() ? &error : nullptr);
  }
  // The text expected when one was asked for; otherwise none was written.
  std::wstring Expected(const std::wstring& text) const { return GetParam() ? text : kUntouched; }

  TempDir dir;
  // Starts as the sentinel, so an unexpected write shows up even where the result should carry no
  // text.
  std::wstring error = kUntouched;
};

TEST_P(JunctionTest, NameThatIsNotNormalizedAndAbsolute) {
  // In order: a parent step, a dot step, a forward slash, a bare relative name, a rooted path
  // without a drive, and an empty name.
  const std::wstring names[] = {
      dir / L"a\\..\\j", dir / L"a\\.\\j", dir.path() + L"/j", L"j", L"\\j", L""};
  for (const std::wstring& name : names) {
    SCOPED_TRACE(zorvu::testing::Utf8(name));
    error = kUntouched;
    EXPECT_EQ(Create(name, L"C:\\t"), JunctionResult::Failed);
    EXPECT_EQ(error, Expected(kText + L"(235): CreateJunction(" + name +
                              L"): expected an absolute Windows path for junction_name"));
  }
  // The refusal comes before anything is created on disk.
  EXPECT_TRUE(Entries(dir.path()).empty());
}

TEST_P(JunctionTest, TargetThatIsNotNormalizedAndAbsolute) {
  const std::wstring targets[] = {L"C:\\a\\..\\t", L"C:/t", L"t", L"\\\\.\\C:\\t", L""};
  for (const std::wstring& target : targets) {
    SCOPED_TRACE(zorvu::testing::Utf8(target));
    error = kUntouched;
    EXPECT_EQ(Create(dir / L"j", target), JunctionResult::Failed);
    EXPECT_EQ(error, Expected(kText + L"(243): CreateJunction(" + target +
                              L"): expected an absolute Windows path for junction_target"));
  }
  EXPECT_TRUE(Entries(dir.path()).empty());
}

TEST_P(JunctionTest, TargetLongerThan4089UnitsIsTooLong) {
  // Three units for the drive root plus kMaxJunctionTarget - 2 letters make one unit more than the
  // limit: 3 + 4087 = 4090.
  const std::wstring target = L"C:\\" + std::wstring(kMaxJunctionTarget - 2, L't');
  ASSERT_EQ(target.size(), 4090u);
  for (const std::wstring& passed : {target, L"\\\\?\\" + target}) {
    // Both passes expect identical text, so without this reset a second call that wrote nothing
    // would still pass.
    error = kUntouched;
    EXPECT_EQ(Create(dir / L"j", passed), JunctionResult::TargetTooLong);
    EXPECT_EQ(error,
              Expected(kText + L"(278): CreateJunction(" + target + L"): target path is too long"));
  }
  EXPECT_TRUE(Entries(dir.path()).empty());
}

TEST_P(JunctionTest, TargetOf4089UnitsIsAccepted) {
  // The prefix does not count towards the limit: 4 + 3 + 4086 is 4093 units in all, but 4089
  // without the prefix.
  const std::wstring target = L"\\\\?\\C:\\" + std::wstring(kMaxJunctionTarget - 3, L't');
  // The call may still fail later, when the reparse point is set, so only the length verdict is
  // ruled out. The existing path below shows that the call got as far as creating the directory.
  EXPECT_NE(Create(dir / L"j", target), JunctionResult::TargetTooLong);
  EXPECT_TRUE(PathExists(dir / L"j"));
}

TEST_P(JunctionTest, ExistingFileIsNotAJunction) {
  WriteFileBytes(dir / L"j", "content");
  EXPECT_EQ(Create(dir / L"j", L"C:\\t"), JunctionResult::NotAJunction);
  // NotAJunction is an answer, not a failure, so no text is written even when one was asked for.
  EXPECT_EQ(error, kUntouched);
  EXPECT_EQ(ReadFileBytes(dir / L"j"), "content");
}

TEST_P(JunctionTest, ExistingDirectoryIsNotAJunction) {
  MakeDirs(dir / L"empty");
  WriteFileBytes(dir / L"full\\f", "x");
  // An empty directory is treated like a full one: it is not turned into a junction, and neither
  // loses its contents.
  for (const wchar_t* name : {L"empty", L"full"}) {
    SCOPED_TRACE(zorvu::testing::Utf8(name));
    EXPECT_EQ(Create(dir / name, L"C:\\t"), JunctionResult::NotAJunction);
    EXPECT_EQ(error, kUntouched);
    EXPECT_TRUE(IsPlainDirectory(dir / name));
  }
  EXPECT_EQ(Entries(dir / L"empty"), std::vector<std::wstring>{});
  EXPECT_EQ(Entries(dir / L"full"), std::vector<std::wstring>{L"f"});
}

TEST_P(JunctionTest, NameWhoseParentIsMissing) {
  // Only the last component may be created. A missing parent is reported as Missing, again without
  // a text, and is not made.
  EXPECT_EQ(Create(dir / L"no\\j", L"C:\\t"), JunctionResult::Missing);
  EXPECT_EQ(error, kUntouched);
  EXPECT_TRUE(Entries(dir.path()).empty());
}

TEST_P(JunctionTest, NameThatTheSystemRefusesToOpen) {
  // An asterisk passes the absolute path check but is not allowed in a file name, so the failure
  // comes from opening the path, and the text shows the prefixed form.
  const std::wstring name = dir / L"a*b";
  EXPECT_EQ(Create(name, L"C:\\t"), JunctionResult::Failed);
  EXPECT_EQ(error, Expected(kText + L"(333): CreateFileW(\\\\?\\" + name + L"): " +
                            WindowsErrorMessage(ERROR_INVALID_NAME)));
  EXPECT_TRUE(Entries(dir.path()).empty());
}

// "NUL" is prefixed like any other name, and \\?\NUL opens the null device,
// whose file information cannot be read.
TEST_P(JunctionTest, NullDeviceHasNoFileInformation) {
  // Taken from a direct call, so the expected text follows whatever code this system gives for the
  // device.
  DWORD code = 0;
  {
    ScopedHandle device = OpenForQuery(L"\\\\?\\NUL");
    ASSERT_TRUE(device.IsValid()) << GetLastError();
    BY_HANDLE_FILE_INFORMATION info;
    ASSERT_FALSE(GetFileInformationByHandle(device.Get(), &info));
    // Read before the scope ends, since closing the handle could replace the last error. The
    // handle is closed before CreateJunction opens the device itself.
    code = GetLastError();
  }
  EXPECT_EQ(Create(L"NUL", L"C:\\t"), JunctionResult::Failed);
  EXPECT_EQ(error, Expected(kText + L"(347): GetFileInformationByHandle(\\\\?\\NUL): " +
                            WindowsErrorMessage(code)));
}

// On a file system that takes junctions this call simply succeeds; the
// junction tests below cover that.
TEST_P(JunctionTest, RefusedReparsePointLeavesTheNewEmptyDirectory) {
  const std::wstring name = dir / L"j";
  const JunctionResult result = Create(name, L"C:\\t");
  if (result == JunctionResult::Ok) GTEST_SKIP() << "this file system takes junctions";
  EXPECT_EQ(result, JunctionResult::Failed);
  EXPECT_EQ(error, Expected(kText + L"(467): DeviceIoControl(\\\\?\\" + name + L"): " +
                            WindowsErrorMessage(ERROR_NOT_SUPPORTED)));
  // The directory is created before the reparse point is set and stays behind when that step
  // fails. The attribute check is needed because Entries is also empty for a missing path.
  EXPECT_TRUE(IsPlainDirectory(name));
  EXPECT_TRUE(Entries(name).empty());
}

// scripts/wine-env makes D:\reparse_link a Linux symbolic link.
TEST_P(JunctionTest, UnreadableReparsePoint) {
  const std::wstring name = L"D:\\reparse_link";
  ASSERT_NE(AttributesOf(name) & FILE_ATTRIBUTE_REPARSE_POINT, 0u)
      << "D:\\reparse_link is missing: run scripts/wine-env up";
  DWORD code = 0;
  {
    ScopedHandle link = OpenForQuery(L"\\\\?\\" + name);
    ASSERT_TRUE(link.IsValid()) << GetLastError();
    BY_HANDLE_FILE_INFORMATION info;
    ASSERT_TRUE(GetFileInformationByHandle(link.Get(), &info));
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
      GTEST_SKIP() << "Wine's GetFileInformationByHandle shows a Linux symbolic link as a plain "
                      "directory (0x10, where GetFileAttributesW shows 0x410), so the reparse "
                      "data is never read";
    }
    static uint8_t buffer[kReparseBufferSize];
    // A call without an OVERLAPPED structure needs somewhere to store the byte count, even though
    // the count is not used here.
    DWORD returned = 0;
    ASSERT_FALSE(DeviceIoControl(link.Get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer,
                                 sizeof(buffer), &returned, nullptr));
    code = GetLastError();
  }
  EXPECT_EQ(Create(name, L"C:\\t"), JunctionResult::Failed);
  EXPECT_EQ(error, Expected(kText + L"(482): DeviceIoControl(\\\\?\\" + name + L"): " +
                            WindowsErrorMessage(code)));
}

// ---- With real junctions ----

class RealJunctionTest : public JunctionTest {
 protected:
  // Makes name a junction to target, or skips where the system cannot.
  void MakeOrSkip(const std::wstring& name, const std::wstring& target) {
    // A local text is requested whatever the parameter is, because the skip decision reads it. The
    // fixture's error stays untouched for the test's own checks.
    std::wstring text;
    const JunctionResult result = CreateJunction(name, target, &text);
    // Only a refusal to set the reparse point leads to a skip; any other result but Ok fails the
    // test.
    if (result != JunctionResult::Ok &&
        text.find(L"(467): DeviceIoControl(") != std::wstring::npos) {
      GTEST_SKIP() << kWineMakesNoJunctions;
    }
    ASSERT_EQ(result, JunctionResult::Ok) << zorvu::testing::Utf8(text);
  }
};

TEST_P(RealJunctionTest, LeadsToTheTarget) {
  WriteFileBytes(dir / L"target\\f", "through");
  MakeOrSkip(dir / L"j", dir / L"target");
  // GTEST_SKIP returns only from MakeOrSkip, so the test has to leave by itself.
  if (IsSkipped()) return;
  EXPECT_EQ(ReadFileBytes(dir / L"j\\f"), "through");
}

TEST_P(RealJunctionTest, SameTargetAgainIsOk) {
  const std::wstring target = dir / L"Target";
  MakeDirs(target);
  MakeOrSkip(dir / L"j", target);
  if (IsSkipped()) return;
  EXPECT_EQ(Create(dir / L"j", target), JunctionResult::Ok);
  EXPECT_EQ(Create(dir / L"j", L"\\\\?\\" + target), JunctionResult::Ok);
  // Upper-cases the whole path, temporary directory included: the existing target must match
  // without regard to case, just as it matched with and without the prefix.
  std::wstring other_case = target;
  for (wchar_t& c : other_case) c = static_cast<wchar_t>(std::towupper(c));
  EXPECT_EQ(Create(dir / L"j", other_case), JunctionResult::Ok);
  EXPECT_EQ(error, kUntouched);
}

TEST_P(RealJunctionTest, OtherTargetIsReported) {
  MakeDirs(dir / L"one");
  MakeDirs(dir / L"two");
  MakeOrSkip(dir / L"j", dir / L"one");
  if (IsSkipped()) return;
  EXPECT_EQ(Create(dir / L"j", dir / L"two"), JunctionResult::OtherTarget);
  // "onex" begins with the real target "one", so a comparison that stopped at the shorter length
  // would wrongly accept it. It does not exist on disk, which does not change the answer.
  EXPECT_EQ(Create(dir / L"j", dir / L"onex"), JunctionResult::OtherTarget);
  EXPECT_EQ(error, kUntouched);
}

// Gives the two runs readable suffixes in place of 0 and 1. Test names may hold only letters,
// digits and underscores.
std::string ErrorParamName(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "WithError" : "WithoutError";
}

INSTANTIATE_TEST_SUITE_P(Both, JunctionTest, ::testing::Bool(), ErrorParamName);
// The derived fixture forms a suite of its own and needs its own instantiation. The tests of
// JunctionTest are not repeated under it.
INSTANTIATE_TEST_SUITE_P(Both, RealJunctionTest, ::testing::Bool(), ErrorParamName);

}  // namespace
}  // namespace zorvu::windows
