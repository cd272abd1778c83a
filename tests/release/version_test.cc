// The release version as Windows shows it: the version resources of
// launcher.exe and launcherw.exe read with the system's own calls, and the
// same version from stamp.exe.
#include <windows.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/pe_image.h"
#include "tests/support/test_support.h"
#include "zorvu/version.h"

namespace zorvu::testing {
namespace {

// Reads the version resource of launcher.exe and launcherw.exe through the Win32 version calls and
// compares it, together with what stamp.exe prints, with the ZORVU_VERSION macros. SetUp loads the
// whole resource into one buffer; the string lookups and the fixed-info query then hand out
// pointers into it, so it must be filled first and not resized while such a pointer is in use. The
// stamp.exe tests need no fixture: they run the built tool as a child process and compare its exit
// code, standard output and standard error exactly.
class LauncherVersionTest : public ::testing::TestWithParam<const wchar_t*> {
 protected:
  void SetUp() override {
    const std::wstring launcher = BuiltProgram(GetParam());
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(launcher.c_str(), &ignored);
    // A fatal failure in SetUp keeps gtest from running the test body, so no lookup meets an empty
    // buffer.
    ASSERT_NE(size, 0u) << "no version resource, error " << GetLastError();
    info.resize(size);
    ASSERT_TRUE(GetFileVersionInfoW(launcher.c_str(), 0, size, info.data()));
  }

  std::wstring StringValue(const std::wstring& name) {
    void* value = nullptr;
    UINT length = 0;
    // The string table is found by language and code page in hex: 0409 is US English, 04B0 is
    // 1200, UTF-16. Strings filed under another pair count as missing here.
    const std::wstring path = L"\\StringFileInfo\\040904B0\\" + name;
    // An empty string fails as a missing one does. The failure is not fatal, so the caller's other
    // comparisons still run.
    if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0) {
      ADD_FAILURE() << "no " << Utf8(name);
      return L"";
    }
    // The pointer leads into info; building the returned wstring copies the text up to its
    // terminator.
    return static_cast<const wchar_t*>(value);
  }

  std::vector<char> info;
};

TEST_P(LauncherVersionTest, FileAndProductVersion) {
  EXPECT_EQ(Utf8(StringValue(L"FileVersion")), ZORVU_VERSION);
  EXPECT_EQ(Utf8(StringValue(L"ProductVersion")), ZORVU_VERSION);
  EXPECT_EQ(StringValue(L"OriginalFilename"), GetParam());
  EXPECT_EQ(Utf8(StringValue(L"LegalCopyright")),
            "Copyright 2026 the zorvu launcher authors; Apache-2.0 WITH LLVM-exception");

  void* value = nullptr;
  UINT length = 0;
  // The root block is the binary VS_FIXEDFILEINFO, stored apart from the strings above, so the two
  // could disagree and both are checked.
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // Two 16-bit parts share a DWORD, the first in the high half: 1.2.3 would give 0x00010002 here
  // and 0x00030000 below, with the fourth part zero.
  EXPECT_EQ(fixed->dwFileVersionMS, DWORD{ZORVU_VERSION_MAJOR} << 16 | ZORVU_VERSION_MINOR);
  EXPECT_EQ(fixed->dwFileVersionLS, DWORD{ZORVU_VERSION_PATCH} << 16);
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

INSTANTIATE_TEST_SUITE_P(Launchers, LauncherVersionTest,
                         ::testing::Values(kConsoleLauncher, kWindowedLauncher),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                           return LauncherKindName(info.param);
                         });

TEST(StampVersionTest, ToolAndPrintShowTheSameVersion) {
  ProcessResult version = RunProcess(CommandLineOf({BuiltProgram(L"stamp.exe"), L"--version"}));
  EXPECT_EQ(version.exit_code, 0u);
  EXPECT_EQ(version.out, InTextMode(std::string("stamp ") + ZORVU_VERSION + "\n"));
  EXPECT_EQ(version.err, "");

  TempDir dir;
  const std::wstring target = dir / L"hello.exe";
  StampLauncher(target, {{"binary_type", "Bash"}, {"colour", "red"}});
  ProcessResult print = RunProcess(CommandLineOf({BuiltProgram(L"stamp.exe"), L"--print", target}));
  EXPECT_EQ(print.exit_code, 0u);
  // An unknown key is no error: its record is printed with a tab and a note after it, the exit
  // code stays 0 and standard error stays empty.
  EXPECT_EQ(print.out, std::string("# launcher version ") + ZORVU_VERSION +
                           "\nbinary_type=Bash\ncolour=red\t# unknown key\n");
  EXPECT_EQ(print.err, "");
}

// The launcher as released carries no launch data: --print gives its
// version all the same, in both forms.
TEST(StampVersionTest, PrintShowsTheVersionOfABareLauncher) {
  const std::wstring launcher = BuiltProgram(L"launcher.exe");
  ProcessResult text =
      RunProcess(CommandLineOf({BuiltProgram(L"stamp.exe"), L"--print", launcher}));
  EXPECT_EQ(text.exit_code, 0u);
  EXPECT_EQ(text.out, std::string("# launcher version ") + ZORVU_VERSION +
                          "\n# no launch data: its last 8 bytes are zero\n");
  EXPECT_EQ(text.err, "");

  ProcessResult json =
      RunProcess(CommandLineOf({BuiltProgram(L"stamp.exe"), L"--print", launcher, L"--json"}));
  EXPECT_EQ(json.exit_code, 0u);
  // Without launch data the JSON form still has its records field, as an empty list.
  EXPECT_EQ(json.out, std::string("{\"launcher_version\":\"") + ZORVU_VERSION +
                          "\",\"signed\":false,\"launch_data\":false,\"records\":[]}\n");
  EXPECT_EQ(json.err, "");
}

TEST(StampVersionTest, TheWindowedLauncherIsStampedAndPrintedAsTheConsoleOne) {
  TempDir dir;
  const std::wstring target = dir / L"desk.exe";
  ProcessResult stamp = RunProcess(CommandLineOf(
      {BuiltProgram(L"stamp.exe"), L"--launcher", BuiltProgram(kWindowedLauncher), L"--output",
       target, L"--record", L"binary_type=Bash", L"--record", L"workspace_name=main", L"--record",
       L"symlink_runfiles_enabled=0", L"--record", L"bash_bin_path=bash", L"--record",
       L"bash_file_rlocationpath=main/t.sh"}));
  EXPECT_EQ(stamp.exit_code, 0u) << stamp.err;
  EXPECT_EQ(stamp.err, "");
  const std::string launcher = ReadFileBytes(BuiltProgram(kWindowedLauncher));
  // The header's checksum is the stamped file's own.
  std::string stamped = ReadFileBytes(target);
  const size_t checksum = PeChecksumPosition(launcher);
  // Putting the launcher's four checksum bytes back leaves the rest of the prefix to be compared
  // byte for byte. The position found in the launcher serves for both files because stamping must
  // leave the headers where they were.
  stamped.replace(checksum, 4, launcher, checksum, 4);
  EXPECT_TRUE(stamped.substr(0, launcher.size()) == launcher)
      << "the stamped file does not begin with launcherw.exe";
  ProcessResult print = RunProcess(CommandLineOf({BuiltProgram(L"stamp.exe"), L"--print", target}));
  EXPECT_EQ(print.exit_code, 0u);
  EXPECT_EQ(print.out, std::string("# launcher version ") + ZORVU_VERSION +
                           "\nbinary_type=Bash\nworkspace_name=main\nsymlink_runfiles_enabled=0\n"
                           "bash_bin_path=bash\nbash_file_rlocationpath=main/t.sh\n");
  EXPECT_EQ(print.err, "");
}

}  // namespace
}  // namespace zorvu::testing
