// stamp.exe as a user runs it on Windows: what it writes is what the
// launcher reads, what it prints is what hand-made bytes hold, and a
// launcher it stamped starts as that data says.
#include <windows.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "launcher/observe/launch_data.h"
#include "tests/support/pe_image.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {
namespace {

using launcher::LaunchBlockReader;
using launcher::LaunchInfoMap;
using launcher::Status;

// The launch data's length as eight bytes, lowest byte first, independent of the host's byte
// order. The cast to unsigned comes before the shift so that a negative length keeps its two's
// complement bits: 128 gives 80 00 00 00 00 00 00 00, and -2 gives FE followed by seven FF bytes.
std::string Trailer(int64_t n) {
  std::string bytes;
  for (int i = 0; i < 8; ++i) {
    bytes.push_back(static_cast<char>((static_cast<uint64_t>(n) >> (8 * i)) & 0xFF));
  }
  return bytes;
}

// The keys every Bash launch reads.
const std::vector<std::wstring> kBashRecords = {
    L"binary_type=Bash", L"workspace_name=main", L"symlink_runfiles_enabled=0",
    L"bash_bin_path=bash", L"bash_file_rlocationpath=main/hello.sh"};

// Builds the bytes expected after the launcher: each record as UTF-8 with its own NUL, then
// padding, then the trailer. For kBashRecords the records take 17 + 20 + 27 + 19 + 38 = 121 bytes.
// (121 + 8) % 8 is 1, so 7 NULs follow, and the whole comes to 136 bytes. The outer % 8 in the
// padding turns a full 8 into 0 when the size already fits.
std::string BlockOf(const std::vector<std::wstring>& records) {
  std::string block;
  // Appending the character '\0' adds a real byte; a "\0" literal would append nothing.
  for (const std::wstring& record : records) block += Utf8(record) + '\0';
  // NUL padding to a multiple of 8, after a launcher whose length is one.
  block.append((8 - (block.size() + 8) % 8) % 8, '\0');
  // The trailer counts the records and their padding but not its own eight bytes, so it says 128
  // for a 136-byte block.
  return block + Trailer(static_cast<int64_t>(block.size()));
}

// Repeats the flag before each record, keeping the order, because the order of the arguments is
// the order of the records in the file.
std::vector<std::wstring> RecordArgs(const std::vector<std::wstring>& records) {
  std::vector<std::wstring> args;
  for (const std::wstring& record : records) {
    args.push_back(L"--record");
    args.push_back(record);
  }
  return args;
}

// Runs stamp.exe to its end and returns its exit code and both output streams. The program's path
// goes first in argv, so the caller passes only the arguments after it.
ProcessResult Stamp(const std::vector<std::wstring>& args) {
  std::vector<std::wstring> argv = {BuiltProgram(L"stamp.exe")};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(CommandLineOf(argv));
}

// GoogleTest makes a new fixture for every test, so each test stamps its own copy of the launcher
// and leaves the built one unchanged.
class StampExeTest : public ::testing::Test {
 protected:
  void SetUp() override { CopyFileOrFail(BuiltProgram(L"launcher.exe"), launcher_exe); }

  // Must stay declared before launcher_exe: members are initialized in declaration order, and
  // launcher_exe is built from dir.
  TempDir dir;
  const std::wstring launcher_exe = dir / L"launcher.exe";
};

TEST_F(StampExeTest, WritesTheExampleBytes) {
  std::wstring out = dir / L"tool.exe";
  ProcessResult r = Stamp({L"--launcher", launcher_exe, L"--output", out, L"--record",
                           L"binary_type=Bash", L"--record", L"workspace_name=main", L"--record",
                           L"symlink_runfiles_enabled=0", L"--record", L"bash_bin_path=bash",
                           L"--record", L"bash_file_rlocationpath=main/hello.sh"});
  // Fatal on failure, with the tool's own message shown, because the rest of the test reads the
  // file that the tool should have written.
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  EXPECT_EQ(r.err, "");
  // A linker writes whole file-alignment units; 7 NUL bytes then round the
  // 121 bytes of records and the trailer up to a multiple of 8.
  const std::string launcher_bytes = ReadFileBytes(launcher_exe);
  // The expected bytes below are written out by hand, so they hold only for a launcher whose size
  // is a multiple of 8. Their length is given as 136 (121 + 7 + 8) because the string would
  // otherwise end at its first NUL. The \x80 is 128, the records plus padding.
  ASSERT_EQ(launcher_bytes.size() % 8, 0u);
  // The header checksum then covers the whole new file.
  EXPECT_EQ(ReadFileBytes(out),
            WithPeChecksum(launcher_bytes + std::string("binary_type=Bash\0workspace_name=main\0"
                                                        "symlink_runfiles_enabled=0\0"
                                                        "bash_bin_path=bash\0"
                                                        "bash_file_rlocationpath=main/hello.sh\0"
                                                        "\0\0\0\0\0\0\0\x80\0\0\0\0\0\0\0",
                                                        136)));
}

// Values the command line can carry and a records file cannot: CR and LF,
// and text beyond ASCII, all the way through the launcher's reader.
TEST_F(StampExeTest, LauncherReaderTakesBackWhatTheToolWrote) {
  std::wstring records_file = dir / L"tool.records";
  // The file mixes CR LF and LF line ends, and neither may end up in a value. It also holds a
  // value with a second '=', which stays part of the value, and an empty value, which must be kept
  // and not dropped.
  WriteFileBytes(records_file,
                 "workspace_name=x=y\r\npython_file_short_path=\r\nsymlink_runfiles_enabled=1\r\n"
                 "use_zip_file=1\n");
  std::wstring out = dir / L"tool.exe";
  // Covers Latin-1, a CJK character and a character that takes a surrogate pair in UTF-16, so both
  // conversions, to UTF-8 in the file and back, are tested.
  const std::wstring path = L"C:\\J\u00f6rg\\\u4e2d\U0001F600";
  ProcessResult r = Stamp({L"--launcher", launcher_exe, L"--output", out, L"--record",
                           L"binary_type=Python", L"--records-file", records_file, L"--record",
                           L"lines=a\r\nb\n", L"--record", L"python_bin_path=" + path});
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  // An unknown key is only a warning: the exit code is 0 and the record is still written, as the
  // map below shows.
  EXPECT_EQ(r.err, "stamp: warning: a Python target does not read the key \"lines\"\r\n");

  LaunchInfoMap launch_info;
  Status failure;
  ASSERT_TRUE(LaunchBlockReader::LoadLaunchInfo(out, &launch_info, &failure));
  // Records from --record and from the file between them end in one map. Keys come back as narrow
  // strings and values as wide ones.
  EXPECT_EQ(launch_info, (LaunchInfoMap{{"binary_type", L"Python"},
                                        {"workspace_name", L"x=y"},
                                        {"python_file_short_path", L""},
                                        {"symlink_runfiles_enabled", L"1"},
                                        {"use_zip_file", L"1"},
                                        {"lines", L"a\r\nb\n"},
                                        {"python_bin_path", path}}));
}

// Both forms, and no CR added on Windows: the same bytes as on Linux.
TEST_F(StampExeTest, PrintsHandMadeBytes) {
  std::wstring file = dir / L"hand.exe";
  // The length 20 is explicit because the data holds NULs. The doubled NULs at the start and after
  // "a=1" are empty records, and neither printed form may show them.
  const std::string block("\0\0a=1\0\0b=x=y\0c=\r\n\xc3\xa9\0", 20);
  // Two bytes of "MZ" stand where a launcher would be, which makes a file of 2 + 20 + 8 = 30
  // bytes. Printing must find the data from the end of the file and cope with there being no
  // launcher version to report.
  WriteFileBytes(file, "MZ" + block + Trailer(20));
  const std::pair<std::vector<std::wstring>, std::string> cases[] = {
      {{L"--print", file},
       "# no launcher version found\na=1\t# unknown key\nb=x=y\t# unknown key\n"
       "c=%0D%0A\xc3\xa9\t# unknown key\n"},
      {{L"--print", file, L"--json"},
       "{\"launcher_version\":null,\"signed\":false,\"launch_data\":true,\"records\":["
       "{\"key\":\"a\",\"value\":\"1\",\"unknown_key\":true},"
       "{\"key\":\"b\",\"value\":\"x=y\",\"unknown_key\":true},"
       "{\"key\":\"c\",\"value\":\"\\r\\n\xc3\xa9\",\"unknown_key\":true}]}\n"},
  };
  for (const auto& [args, out] : cases) {
    ProcessResult r = Stamp(args);
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_EQ(r.out, out);
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(StampExeTest, NonAsciiPaths) {
  // The names hold spaces as well, so the quoting of the command line is tested together with the
  // text conversion.
  std::wstring in = dir / L"\u00e9\u4e2d in.exe";
  std::wstring out = dir / L"\u00f1 out\U0001F600.exe";
  CopyFileOrFail(launcher_exe, in);
  std::vector<std::wstring> args = {L"--launcher", in, L"--output", out};
  for (const std::wstring& arg : RecordArgs(kBashRecords)) args.push_back(arg);
  ProcessResult r = Stamp(args);
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  EXPECT_EQ(ReadFileBytes(out), WithPeChecksum(ReadFileBytes(in) + BlockOf(kBashRecords)));
}

// A path deeper than MAX_PATH, without the system's long-path opt-in.
TEST_F(StampExeTest, LongOutputPath) {
  // Each turn of the loop adds 41 characters, a backslash and a 40-character name, until the path
  // has at least 300. Every single name stays short, so only the total length goes past the limit.
  std::wstring deep = dir.path();
  while (deep.size() < 300) deep += L"\\" + std::wstring(40, L'd');
  MakeDirs(deep);
  std::wstring out = deep + L"\\tool.exe";
  std::vector<std::wstring> args = {L"--launcher", launcher_exe, L"--output", out};
  for (const std::wstring& arg : RecordArgs(kBashRecords)) args.push_back(arg);
  ProcessResult r = Stamp(args);
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  EXPECT_EQ(ReadFileBytes(out),
            WithPeChecksum(ReadFileBytes(launcher_exe) + BlockOf(kBashRecords)));
}

TEST_F(StampExeTest, ReplacesInPlaceOnlyWhenAsked) {
  std::wstring out = dir / L"tool.exe";
  std::vector<std::wstring> old_records = kBashRecords;
  std::vector<std::wstring> new_records = kBashRecords;
  // One character shorter than the old record, which changes the padding too: 120 bytes of records
  // need none, so the new block is 120 + 8 = 128 bytes against the old 136. The replacement
  // therefore has to make the file shorter, not just overwrite bytes.
  new_records[1] = L"workspace_name=new";
  std::vector<std::wstring> args = {L"--launcher", launcher_exe, L"--output", out};
  for (const std::wstring& arg : RecordArgs(old_records)) args.push_back(arg);
  ASSERT_EQ(Stamp(args).exit_code, 0u);
  const std::string stamped = ReadFileBytes(out);

  // Input and output are the same file here, so the tool must have read what it needs before it
  // writes.
  std::vector<std::wstring> again = {L"--launcher", out, L"--output", out};
  for (const std::wstring& arg : RecordArgs(new_records)) again.push_back(arg);
  ProcessResult refused = Stamp(again);
  EXPECT_EQ(refused.exit_code, 1u);
  EXPECT_EQ(refused.err, "stamp: " + Utf8(out) +
                             " already ends in launch data (its first record "
                             "\"binary_type=Bash\"); give --replace to replace it\r\n");
  // A refusal must leave the file byte for byte as it was.
  EXPECT_EQ(ReadFileBytes(out), stamped);

  again.push_back(L"--replace");
  ProcessResult replaced = Stamp(again);
  ASSERT_EQ(replaced.exit_code, 0u) << replaced.err;
  // The expected bytes start from the unstamped launcher, so this fails if any of the old block
  // stays behind or the checksum still belongs to the old contents.
  EXPECT_EQ(ReadFileBytes(out), WithPeChecksum(ReadFileBytes(launcher_exe) + BlockOf(new_records)));
}

TEST_F(StampExeTest, RefusesArgumentsThatAreNotUnicode) {
  std::wstring out = dir / L"tool.exe";
  // Half of a surrogate pair with no partner. Windows lets such a string through on a command
  // line, but it has no UTF-8 form to store.
  std::wstring lone_surrogate(1, static_cast<wchar_t>(0xD800));
  ProcessResult r =
      Stamp({L"--launcher", launcher_exe, L"--output", out, L"--record", L"k=" + lone_surrogate});
  EXPECT_EQ(r.exit_code, 2u);
  // Arguments are counted from 1 after the program name: --launcher, its path, --output, its path,
  // --record, then the bad one as number 6. The exit code is 2 here, while refused launch data
  // gives 1.
  EXPECT_EQ(r.err, "stamp: argument 6 is not valid UTF-16 text\r\n");
  EXPECT_FALSE(PathExists(out));
}

// The user's road: launch data the launcher would stop on is refused by the
// tool before anything is written; stamped by hand, the launcher says why.
TEST_F(StampExeTest, StampedLauncherStartsWithItsData) {
  // One set of records that cannot start anything, with what the tool says when it refuses them
  // and what the launcher says when it meets them.
  struct Case {
    std::vector<std::wstring> records;
    std::string tool_err;
    std::string launcher_err;
  };
  const Case cases[] = {
      {{L"binary_type=Perl"},
       "stamp: refused: binary_type \"Perl\" is not Bash, Python or Java (letter case "
       "counts)\r\n",
       "LAUNCHER ERROR: Unknown binary type, cannot launch anything.\r\n"},
      {{L"binary_type=Bash", L"symlink_runfiles_enabled=0", L"bash_bin_path=bash",
        L"bash_file_rlocationpath=main/hello.sh"},
       "stamp: refused: a Bash target needs workspace_name on every launch\r\n",
       "LAUNCHER ERROR: Cannot find key \"workspace_name\" from launch data.\r\n\r\n"},
      {{L"workspace_name=main"},
       "stamp: refused: no binary_type: every launch reads it to choose Bash, Python or Java\r\n",
       "LAUNCHER ERROR: Cannot find key \"binary_type\" from launch data.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.launcher_err);
    // The loop variable is a reference into the array, so the pointer difference is the case's
    // index: app0.exe, app1.exe, app2.exe. A copy of the element would break this.
    std::wstring out = dir / (L"app" + std::to_wstring(&c - cases) + L".exe");
    std::vector<std::wstring> args = {L"--launcher", launcher_exe, L"--output", out};
    for (const std::wstring& arg : RecordArgs(c.records)) args.push_back(arg);
    ProcessResult stamped = Stamp(args);
    EXPECT_EQ(stamped.exit_code, 1u);
    EXPECT_EQ(stamped.err, c.tool_err);
    EXPECT_FALSE(PathExists(out));

    LaunchRecords by_hand;
    for (const std::wstring& record : c.records) {
      // Splits at the first '=', so that a later one would stay in the value.
      const size_t equal = record.find(L'=');
      by_hand.push_back({Utf8(record.substr(0, equal)), Utf8(record.substr(equal + 1))});
    }
    // Goes around the tool's checks and puts the same records behind a launcher at the path the
    // tool has just left empty.
    StampLauncher(out, by_hand);
    ProcessResult r = RunProcess(CommandLineOf({out}));
    EXPECT_EQ(r.exit_code, 1u);
    EXPECT_EQ(r.err, c.launcher_err);
  }

  // Complete data starts the target: here bash, found by the system's search.
  std::wstring out = dir / L"hello.exe";
  std::vector<std::wstring> args = {L"--launcher", launcher_exe, L"--output", out};
  for (const std::wstring& arg : RecordArgs(kBashRecords)) args.push_back(arg);
  ASSERT_EQ(Stamp(args).exit_code, 0u);
  // With this flag the launcher prints the command it would run, one argument to a line, so the
  // test does not depend on bash being able to run the script.
  ProcessResult r = RunProcess(CommandLineOf({out, L"--print_launcher_command"}));
  EXPECT_EQ(r.exit_code, 0u) << r.err;
  // rfind with position 0 can only match at the very start, which makes this a "starts with" test.
  // The rest of the output is left unchecked.
  EXPECT_EQ(r.out.rfind("bash.exe\r\n-c\r\n", 0), 0u) << r.out;
}

// What the launcher says of launch data that the tool would never write.
TEST_F(StampExeTest, LauncherWithBadDataGivesTheReasonThenTheFatalLine) {
  struct Case {
    const char* name;
    std::string tail;
    std::string reason;
  };
  const std::string launcher_bytes = ReadFileBytes(launcher_exe);
  // In the two cases that use it only the trailer is added, so the file is the launcher plus 8
  // bytes.
  const std::string size_after = std::to_string(launcher_bytes.size() + 8);
  // "too long" asks for one byte more than there is in front of the trailer, the smallest length
  // that cannot be right. The byte counts of the other two include each record's NUL: 5 + 1 = 6
  // and 17 + 17 = 34.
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
    // Every case uses the same name, so each one has to overwrite the file of the case before it.
    std::wstring exe = dir / L"bad.exe";
    StampLauncherRaw(exe, c.tail);
    ProcessResult r = RunProcess(CommandLineOf({exe}));
    EXPECT_EQ(r.exit_code, 1u);
    // Two reports are expected in this order: the reader's specific reason, then the general line
    // with which the launcher gives up.
    EXPECT_EQ(r.err, "LAUNCHER ERROR: " + c.reason +
                         "\r\nLAUNCHER ERROR: Failed to parse launch info.\r\n");
  }
}

TEST_F(StampExeTest, LauncherAcceptsTrailingNulPadding) {
  std::wstring exe = dir / L"padded.exe";
  // The 16 characters of the record, its own NUL and three more make 20. Getting as far as the
  // complaint about "Perl" proves that the block was parsed and that the extra NULs were not taken
  // for records with an empty key.
  StampLauncherRaw(exe, std::string("binary_type=Perl\0\0\0\0", 20) + Trailer(20));
  ProcessResult r = RunProcess(CommandLineOf({exe}));
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_EQ(r.err, "LAUNCHER ERROR: Unknown binary type, cannot launch anything.\r\n");
}

}  // namespace
}  // namespace zorvu::testing
