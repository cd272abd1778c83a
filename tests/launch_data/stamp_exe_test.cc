// stamp.exe as a user runs it on Windows: what it writes is what the
// launcher reads, what it prints is what hand-made bytes hold, and a
// launcher it stamped starts as that data says.
#include <windows.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "launcher/launch_data.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {
namespace {

using launcher::LaunchBlockReader;
using launcher::LaunchInfoMap;

std::string Trailer(int64_t n) {
  std::string bytes;
  for (int i = 0; i < 8; ++i) {
    bytes.push_back(static_cast<char>((static_cast<uint64_t>(n) >> (8 * i)) & 0xFF));
  }
  return bytes;
}

ProcessResult Stamp(const std::vector<std::wstring>& args) {
  std::vector<std::wstring> argv = {BuiltProgram(L"stamp.exe")};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(CommandLineOf(argv));
}

class StampExeTest : public ::testing::Test {
 protected:
  void SetUp() override { CopyFileOrFail(BuiltProgram(L"launcher.exe"), launcher_exe); }

  TempDir dir;
  const std::wstring launcher_exe = dir / L"launcher.exe";
};

TEST_F(StampExeTest, WritesTheExampleBytes) {
  std::wstring out = dir / L"tool.exe";
  ProcessResult r = Stamp({L"--launcher", launcher_exe, L"--output", out, L"--record",
                           L"binary_type=Bash", L"--record", L"workspace_name=main"});
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadFileBytes(out),
            ReadFileBytes(launcher_exe) + std::string("binary_type=Bash\0workspace_name=main\0"
                                                      "\x25\0\0\0\0\0\0\0",
                                                      45));
}

// Values the command line can carry and a records file cannot: CR and LF,
// and text beyond ASCII, all the way through the launcher's reader.
TEST_F(StampExeTest, LauncherReaderTakesBackWhatTheToolWrote) {
  std::wstring records_file = dir / L"tool.records";
  WriteFileBytes(records_file, "from_file=x=y\r\nempty=\r\n");
  std::wstring out = dir / L"tool.exe";
  const std::wstring path = L"C:\\J\u00f6rg\\\u4e2d\U0001F600";
  ProcessResult r = Stamp({L"--launcher", launcher_exe, L"--output", out, L"--record",
                           L"binary_type=Python", L"--records-file", records_file, L"--record",
                           L"lines=a\r\nb\n", L"--record", L"path=" + path});
  ASSERT_EQ(r.exit_code, 0u) << r.err;

  LaunchInfoMap launch_info;
  ASSERT_TRUE(LaunchBlockReader::LoadLaunchInfo(out, &launch_info));
  EXPECT_EQ(launch_info, (LaunchInfoMap{{"binary_type", L"Python"},
                                        {"from_file", L"x=y"},
                                        {"empty", L""},
                                        {"lines", L"a\r\nb\n"},
                                        {"path", path}}));
}

TEST_F(StampExeTest, PrintsHandMadeBytes) {
  std::wstring file = dir / L"hand.exe";
  const std::string block("\0\0a=1\0\0b=x=y\0c=\r\n\0", 18);
  WriteFileBytes(file, "MZ" + block + Trailer(18));
  ProcessResult r = Stamp({L"--print", file});
  EXPECT_EQ(r.exit_code, 0u);
  EXPECT_EQ(r.out, "a=1\nb=x=y\nc=\r\n\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(StampExeTest, NonAsciiPaths) {
  std::wstring in = dir / L"\u00e9\u4e2d in.exe";
  std::wstring out = dir / L"\u00f1 out\U0001F600.exe";
  CopyFileOrFail(launcher_exe, in);
  ProcessResult r = Stamp({L"--launcher", in, L"--output", out, L"--record", L"k=v"});
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  EXPECT_EQ(ReadFileBytes(out), ReadFileBytes(in) + std::string("k=v\0\x04\0\0\0\0\0\0\0", 12));
}

// A path deeper than MAX_PATH, without the system's long-path opt-in.
TEST_F(StampExeTest, LongOutputPath) {
  std::wstring deep = dir.path();
  while (deep.size() < 300) deep += L"\\" + std::wstring(40, L'd');
  MakeDirs(deep);
  std::wstring out = deep + L"\\tool.exe";
  ProcessResult r = Stamp({L"--launcher", launcher_exe, L"--output", out, L"--record", L"k=v"});
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  EXPECT_EQ(ReadFileBytes(out),
            ReadFileBytes(launcher_exe) + std::string("k=v\0\x04\0\0\0\0\0\0\0", 12));
}

TEST_F(StampExeTest, ReplacesInPlaceOnlyWhenAsked) {
  std::wstring out = dir / L"tool.exe";
  ASSERT_EQ(Stamp({L"--launcher", launcher_exe, L"--output", out, L"--record", L"k=old"}).exit_code,
            0u);
  const std::string stamped = ReadFileBytes(out);

  ProcessResult refused = Stamp({L"--launcher", out, L"--output", out, L"--record", L"k=new"});
  EXPECT_EQ(refused.exit_code, 1u);
  EXPECT_EQ(refused.err, "stamp: " + Utf8(out) +
                             " already ends in launch data (its first record \"k=old\"); "
                             "give --replace to replace it\r\n");
  EXPECT_EQ(ReadFileBytes(out), stamped);

  ProcessResult replaced =
      Stamp({L"--launcher", out, L"--output", out, L"--record", L"k=new", L"--replace"});
  ASSERT_EQ(replaced.exit_code, 0u) << replaced.err;
  EXPECT_EQ(ReadFileBytes(out),
            ReadFileBytes(launcher_exe) + std::string("k=new\0\x06\0\0\0\0\0\0\0", 14));
}

TEST_F(StampExeTest, RefusesArgumentsThatAreNotUnicode) {
  std::wstring out = dir / L"tool.exe";
  std::wstring lone_surrogate(1, static_cast<wchar_t>(0xD800));
  ProcessResult r =
      Stamp({L"--launcher", launcher_exe, L"--output", out, L"--record", L"k=" + lone_surrogate});
  EXPECT_EQ(r.exit_code, 2u);
  EXPECT_EQ(r.err, "stamp: argument 6 is not valid UTF-16 text\r\n");
  EXPECT_FALSE(PathExists(out));
}

// The user's road: stamp the launcher, start it, read what it says.
TEST_F(StampExeTest, StampedLauncherStartsWithItsData) {
  struct Case {
    std::vector<std::wstring> records;
    std::string err;
  };
  const Case cases[] = {
      {{L"binary_type=Perl"}, "LAUNCHER ERROR: Unknown binary type, cannot launch anything.\r\n"},
      {{L"binary_type=Bash"},
       "LAUNCHER ERROR: Cannot find key \"workspace_name\" from launch data.\r\n\r\n"},
      {{L"workspace_name=main"},
       "LAUNCHER ERROR: Cannot find key \"binary_type\" from launch data.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    std::wstring out = dir / L"app.exe";
    std::vector<std::wstring> args = {L"--launcher", launcher_exe, L"--output", out};
    for (const std::wstring& record : c.records) {
      args.push_back(L"--record");
      args.push_back(record);
    }
    ASSERT_EQ(Stamp(args).exit_code, 0u);
    ProcessResult r = RunProcess(CommandLineOf({out}));
    EXPECT_EQ(r.exit_code, 1u);
    EXPECT_EQ(r.err, c.err);
  }
}

// What the launcher says of launch data that the tool would never write.
TEST_F(StampExeTest, LauncherWithBadDataGivesTheReasonThenTheFatalLine) {
  struct Case {
    const char* name;
    std::string tail;
    std::string reason;
  };
  const std::string launcher_bytes = ReadFileBytes(launcher_exe);
  const std::string size_after = std::to_string(launcher_bytes.size() + 8);
  const Case cases[] = {
      {"negative", Trailer(-2),
       "Invalid launch data length -2 in a binary of " + size_after + " bytes"},
      {"too long", Trailer(static_cast<int64_t>(launcher_bytes.size()) + 1),
       "Invalid launch data length " + std::to_string(launcher_bytes.size() + 1) +
           " in a binary of " + size_after + " bytes"},
      {"empty key", std::string("=Bash\0", 6) + Trailer(6), "Key is empty string in line: =Bash"},
      {"duplicate", std::string("binary_type=Bash\0binary_type=Java\0", 34) + Trailer(34),
       "Duplicated launch info key: binary_type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring exe = dir / L"bad.exe";
    StampLauncherRaw(exe, c.tail);
    ProcessResult r = RunProcess(CommandLineOf({exe}));
    EXPECT_EQ(r.exit_code, 1u);
    EXPECT_EQ(r.err, "LAUNCHER ERROR: " + c.reason +
                         "\r\nLAUNCHER ERROR: Failed to parse launch info.\r\n");
  }
}

TEST_F(StampExeTest, LauncherAcceptsTrailingNulPadding) {
  std::wstring exe = dir / L"padded.exe";
  StampLauncherRaw(exe, std::string("binary_type=Perl\0\0\0\0", 20) + Trailer(20));
  ProcessResult r = RunProcess(CommandLineOf({exe}));
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_EQ(r.err, "LAUNCHER ERROR: Unknown binary type, cannot launch anything.\r\n");
}

}  // namespace
}  // namespace zorvu::testing
