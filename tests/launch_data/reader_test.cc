// The launcher's reader of its launch data: records parsed from hand-made
// bytes, launcher files with good and bad trailers, and the exact lines it
// writes when it refuses them.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>

#include "gtest/gtest.h"
#include "launcher/rules/certificate_table.h"
#include "launcher/util/error_reporting.h"
#include "launcher/observe/launch_data.h"
#include "src/main/cpp/util/scoped_handle.h"
#include "tests/support/pe_image.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {
namespace {

using launcher::LaunchBlockReader;
using launcher::LaunchInfoMap;
using launcher::ReportErrorText;
using launcher::Status;
using mintu_util::ScopedHandle;

// Feeds LaunchBlockReader hand-made blocks and whole files, and checks the map, the result and the
// exact error line. For both case tables the test writes the bytes to a temporary file and passes
// its path to a child process in an environment variable. The child case calls the reader, writes
// out any failure, prints the map and exits, and ExpectResult compares exit code, stdout and
// stderr. Tests that need the map itself, protected memory or open handles call the reader in the
// test process instead.
constexpr wchar_t kInputVariable[] = L"LAUNCH_DATA_TEST_INPUT";

// Encodes n as eight bytes, lowest first: 37 becomes 0x25 and seven zeros, and -1 becomes eight
// 0xFF bytes.
std::string Trailer(int64_t n) {
  std::string bytes;
  for (int i = 0; i < 8; ++i) {
    // The cast to unsigned comes before the shift, so negative lengths give their two's complement
    // bytes without relying on how a signed shift behaves.
    bytes.push_back(static_cast<char>((static_cast<uint64_t>(n) >> (8 * i)) & 0xFF));
  }
  return bytes;
}

// The documented example block: 16 + 1 + 19 + 1 bytes.
const std::string kExampleBlock("binary_type=Bash\0workspace_name=main\0", 37);
// Stands in for the executable before the block; its content must not matter.
const std::string kExecutable("MZ\x90\0\x03\0\0\0executable bytes\0\0\0\0", 28);

// What a signed file's failure adds.
const std::string kSignedHint =
    "LAUNCHER ERROR: The binary is signed; its launch data may not be 8-byte aligned: stamp it "
    "with the stamp tool, then sign it\r\n";

// An environment value has at most 32,767 characters, so the buffer holds the longest one and its
// terminator. The returned count leaves out the terminator; for an unset variable it is 0 and the
// result is an empty string.
std::wstring InputFromEnvironment() {
  wchar_t value[32768];
  DWORD n = GetEnvironmentVariableW(kInputVariable, value, 32768);
  return std::wstring(value, n);
}

// The child's report: the map sorted, one key=value (UTF-8) a line, exact
// bytes, then exit code 0 for true and 1 for false.
[[noreturn]] void PrintMapAndExit(const LaunchInfoMap& launch_info, bool result) {
  // Sorting fixes the output order whatever order the launch map iterates in. Keys compare by
  // byte, which is why "K" is expected before "k".
  std::map<std::string, std::wstring> sorted(launch_info.begin(), launch_info.end());
  // Anything already buffered must leave before the mode changes. Binary mode then keeps "\n" from
  // becoming "\r\n", which the CrLfAreValueBytes case depends on.
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
  for (const auto& [key, value] : sorted) {
    std::string line = key + "=" + Utf8(value) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(result ? 0 : 1);
}

// What stopped the read, reported as the entry point reports it.
bool Reported(bool ok, const Status& failure) {
  // The reader hands its message back in the Status, so the child has to write it for the parent
  // to see it on stderr. With no failure set nothing is written, and a false result without a
  // message would show as an empty stderr.
  if (failure) ReportErrorText(failure->message);
  return ok;
}

// The size is passed along because a block contains NULs and need not end in one. The map is
// printed after a failure too, which lets the parent see which records were stored before the bad
// one.
CHILD_CASE(ParseBlockFromFile) {
  std::string block = ReadFileBytes(InputFromEnvironment());
  LaunchInfoMap launch_info;
  Status failure;
  bool ok = LaunchBlockReader::ParseLaunchBlock(block.data(), static_cast<int64_t>(block.size()),
                                                &launch_info, &failure);
  PrintMapAndExit(launch_info, Reported(ok, failure));
}

// Hands over the path and not the bytes, so opening the file and finding the block through its
// trailer are part of what is tested.
CHILD_CASE(LoadLaunchInfoOfFile) {
  LaunchInfoMap launch_info;
  Status failure;
  bool ok = LaunchBlockReader::LoadLaunchInfo(InputFromEnvironment(), &launch_info, &failure);
  PrintMapAndExit(launch_info, Reported(ok, failure));
}

// The child_case text must match the name given to a CHILD_CASE. The input is a path: one child
// reads that file itself, the others pass the path to LoadLaunchInfo.
ProcessResult RunWithInput(const char* child_case, const std::wstring& input) {
  ProcessOptions options;
  options.env = {{kInputVariable, input}};
  return RunChildCase(child_case, options);
}

// With exit code 1, out may still hold records: those before the bad one stay in the map.
struct Expected {
  uint32_t exit_code;  // 0: true, 1: false
  std::string out;     // the map afterwards
  std::string err;
};

void ExpectResult(const ProcessResult& r, const Expected& expected) {
  EXPECT_EQ(r.exit_code, expected.exit_code);
  EXPECT_EQ(r.out, expected.out);
  EXPECT_EQ(r.err, expected.err);
}

// ---- ParseLaunchBlock ----

struct BlockCase {
  // Becomes part of the gtest test name, so it must be unique in its table and use only letters,
  // digits and underscores.
  const char* name;
  // Rows with NULs give their length explicitly, since a plain literal would end at the first NUL.
  std::string block;
  Expected expected;
};

// A NUL ends a record, runs of NULs add none, and the first equal sign splits key from value. The
// cut rows work on bytes: one equal sign and 998 letters make 999 bytes, so the three-byte
// character after them would be split at 1,000. The text therefore stops at 999, while the count
// in brackets is the whole record, 1 + 998 + 3 + 10 = 1012.
const BlockCase kBlockCases[] = {
    {"ExampleBlock", kExampleBlock, {0, "binary_type=Bash\nworkspace_name=main\n", ""}},
    {"ExampleWithoutFinalNul",
     kExampleBlock.substr(0, 36),
     {0, "binary_type=Bash\nworkspace_name=main\n", ""}},
    {"LeadingAndRepeatedNuls", std::string("\0\0a=1\0\0\0b=2\0", 12), {0, "a=1\nb=2\n", ""}},
    {"TrailingNulRunIsPadding", std::string("a=1\0\0\0\0", 7), {0, "a=1\n", ""}},
    {"OnlyNuls", std::string("\0\0\0", 3), {0, "", ""}},
    {"Empty", "", {0, "", ""}},
    {"LaterEqualSignsBelongToTheValue", std::string("a=b=c\0", 6), {0, "a=b=c\n", ""}},
    {"EmptyValue", std::string("k=\0", 3), {0, "k=\n", ""}},
    {"BlanksAreKept", std::string(" k = v \0", 8), {0, " k = v \n", ""}},
    {"KeysAreCaseSensitive", std::string("k=1\0K=2\0", 8), {0, "K=2\nk=1\n", ""}},
    {"CrLfAreValueBytes", std::string("a=b\r\n\0c=d\0", 10), {0, "a=b\r\n\nc=d\n", ""}},
    {"Utf8Value",
     std::string("p=C:\\J\xc3\xb6rg\\\xe4\xb8\xad\xf0\x9f\x98\x80\0", 19),
     {0, "p=C:\\J\xc3\xb6rg\\\xe4\xb8\xad\xf0\x9f\x98\x80\n", ""}},
    {"EmptyKey",
     std::string("x=1\0=x\0y=2\0", 11),
     {1, "x=1\n", "LAUNCHER ERROR: Key is empty string in line: =x\r\n"}},
    {"EqualSignAlone",
     std::string("=\0", 2),
     {1, "", "LAUNCHER ERROR: Key is empty string in line: =\r\n"}},
    {"NoEqualSign",
     std::string("x=1\0abc\0y=2", 11),
     {1, "x=1\n", "LAUNCHER ERROR: Cannot find equal symbol in line: abc\r\n"}},
    {"NoEqualSignInLastRecord",
     std::string("x=1\0abc", 7),
     {1, "x=1\n", "LAUNCHER ERROR: Cannot find equal symbol in line: abc\r\n"}},
    {"DuplicateKey",
     std::string("workspace_name=a\0workspace_name=b\0", 34),
     {1, "workspace_name=a\n", "LAUNCHER ERROR: Duplicated launch info key: workspace_name\r\n"}},
    {"DuplicateWithTheSameValue",
     std::string("k=v\0k=v\0", 8),
     {1, "k=v\n", "LAUNCHER ERROR: Duplicated launch info key: k\r\n"}},
    {"FirstBadRecordStopsTheParse",
     std::string("a=1\0a=2\0abc\0", 12),
     {1, "a=1\n", "LAUNCHER ERROR: Duplicated launch info key: a\r\n"}},
    // A bad record of more than 1,000 bytes shows its first 1,000.
    {"LongBadRecordIsCut",
     std::string(5000, 'r'),
     {1, "",
      "LAUNCHER ERROR: Cannot find equal symbol in line: " + std::string(1000, 'r') +
          "... (5000 bytes)\r\n"}},
    {"LongBadRecordIsCutBeforeASplitUtf8Sequence",
     "=" + std::string(998, 'k') + "\xe4\xb8\xad" + std::string(10, 'v'),
     {1, "",
      "LAUNCHER ERROR: Key is empty string in line: =" + std::string(998, 'k') +
          "... (1012 bytes)\r\n"}},
    // Bytes of a bad record are shown one character each, not decoded.
    {"BadRecordBytesShownAsCharacters",
     std::string("\xc3\xa9\0", 3),
     {1, "", "LAUNCHER ERROR: Cannot find equal symbol in line: \xc3\x83\xc2\xa9\r\n"}},
};

// Test names stay the same from build to build only if gtest does not print
// the case's bytes (and addresses) into them.
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class ParseLaunchBlockTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ParseLaunchBlockTest, MapAndMessage) {
  TempDir dir;
  // The block travels in a file because an environment variable cannot carry NULs.
  WriteFileBytes(dir / L"block", GetParam().block);
  ExpectResult(RunWithInput("ParseBlockFromFile", dir / L"block"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Blocks, ParseLaunchBlockTest, ::testing::ValuesIn(kBlockCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs in this process, so the wide values are compared directly and not through the UTF-8 output
// of a child.
TEST(ParseLaunchBlock, ValuesArriveAsUtf16) {
  LaunchInfoMap launch_info;
  // The length of 20 leaves out the literal's final NUL, so the second record is ended by the
  // length alone.
  std::string block("p=J\xc3\xb6rg\xe4\xb8\xad\xf0\x9f\x98\x80\0bad=\xff\0", 20);
  Status failure;
  ASSERT_TRUE(LaunchBlockReader::ParseLaunchBlock(block.data(), 20, &launch_info, &failure));
  // Malformed UTF-8 is not fatal: the conversion makes U+FFFD of it.
  EXPECT_EQ(launch_info, (LaunchInfoMap{{"p", L"J\u00f6rg\u4e2d\U0001F600"}, {"bad", L"\ufffd"}}));
}

// The block sits at the very end of a readable page: one byte further is an
// access violation, so a read past N would end this test program.
TEST(ParseLaunchBlock, NeverReadsPastTheBlock) {
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  const SIZE_T page = system.dwPageSize;
  // Two adjacent pages: the first takes the block, and the second becomes the barrier behind it.
  char* pages =
      static_cast<char*>(VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(pages, nullptr);
  DWORD old_protection;
  ASSERT_TRUE(VirtualProtect(pages + page, page, PAGE_NOACCESS, &old_protection));
  // Three ways to end at the barrier: a value with no NUL, a run of padding NULs, and an empty
  // value right after its equal sign. Each block holds exactly one record.
  for (const std::string& block :
       {std::string("k=v"), std::string("a=1\0\0", 5), std::string("\0\0k=", 4)}) {
    // Puts the block's last byte on the last byte of the first page: with 4,096-byte pages, a
    // 4-byte block starts at offset 4092.
    char* start = pages + page - block.size();
    // std::string::copy adds no terminator; one more byte would land in the protected page and
    // crash the test itself.
    block.copy(start, block.size());
    LaunchInfoMap launch_info;
    const int64_t n = static_cast<int64_t>(block.size());
    Status failure;
    EXPECT_TRUE(LaunchBlockReader::ParseLaunchBlock(start, n, &launch_info, &failure));
    EXPECT_EQ(launch_info.size(), 1u);
  }
  // MEM_RELEASE requires a size of 0 and frees both pages at once.
  VirtualFree(pages, 0, MEM_RELEASE);
}

TEST(ParseLaunchBlock, TakesOnlyTheFirstNBytes) {
  LaunchInfoMap launch_info;
  Status failure;
  // Three bytes are "k=1". The digits after them are readable memory, so only the value shows
  // whether the length was respected.
  ASSERT_TRUE(LaunchBlockReader::ParseLaunchBlock("k=12345", 3, &launch_info, &failure));
  EXPECT_EQ(launch_info, (LaunchInfoMap{{"k", L"1"}}));
}

// Needs a child because the expected result includes the line on stderr.
CHILD_CASE(ParseNegativeLength) {
  LaunchInfoMap launch_info;
  Status failure;
  const bool ok = LaunchBlockReader::ParseLaunchBlock("k=v", -1, &launch_info, &failure);
  PrintMapAndExit(launch_info, Reported(ok, failure));
}

// The text holds a valid record, so the empty map shows that nothing was parsed before the length
// was refused.
TEST(ParseLaunchBlock, NegativeLengthIsRefused) {
  ExpectResult(RunChildCase("ParseNegativeLength"),
               {1, "", "LAUNCHER ERROR: Invalid launch data length -1\r\n"});
}

// ---- LoadLaunchInfo ----

struct FileCase {
  const char* name;
  std::string bytes;  // the whole file
  Expected expected;
};

// The last eight bytes give N, and the block is the N bytes before them. N must be positive and at
// most the size less 8: the 12-byte file has room for 4, so 5 is refused. INT64_MAX catches a
// check that adds to N and overflows. In a signed file the data ends where the certificate table
// begins, so 37 bytes get 3 zeros to make 40, a multiple of 8. The table at 1016 with size 53 ends
// exactly at 1069, the file's end, but starts inside the 1,024-byte image.
const FileCase kFileCases[] = {
    {"ExampleBlock",
     kExecutable + kExampleBlock + Trailer(37),
     {0, "binary_type=Bash\nworkspace_name=main\n", ""}},
    {"ExampleWithoutFinalNul",
     kExecutable + kExampleBlock.substr(0, 36) + Trailer(36),
     {0, "binary_type=Bash\nworkspace_name=main\n", ""}},
    {"BlockFillsTheWholeFile", std::string("a=1\0", 4) + Trailer(4), {0, "a=1\n", ""}},
    {"AllZeroTrailer",
     kExecutable + Trailer(0),
     {1, "", "LAUNCHER ERROR: No data appended, cannot launch anything!\r\n"}},
    {"OnlyAZeroTrailer",
     Trailer(0),
     {1, "", "LAUNCHER ERROR: No data appended, cannot launch anything!\r\n"}},
    {"EmptyFile",
     "",
     {1, "", "LAUNCHER ERROR: The binary is too short to hold launch data: 0 bytes\r\n"}},
    {"ShorterThanATrailer",
     std::string("\x05\0\0\0\0\0\0", 7),
     {1, "", "LAUNCHER ERROR: The binary is too short to hold launch data: 7 bytes\r\n"}},
    {"NegativeLength",
     kExecutable + Trailer(-1),
     {1, "", "LAUNCHER ERROR: Invalid launch data length -1 in a binary of 36 bytes\r\n"}},
    {"LengthOneMoreThanTheFileHolds",
     std::string("a=1\0", 4) + Trailer(5),
     {1, "", "LAUNCHER ERROR: Invalid launch data length 5 in a binary of 12 bytes\r\n"}},
    {"HugeLength",
     kExecutable + Trailer(INT64_MAX),
     {1, "",
      "LAUNCHER ERROR: Invalid launch data length 9223372036854775807 in a binary of 36 "
      "bytes\r\n"}},
    {"LowestLength",
     kExecutable + Trailer(INT64_MIN),
     {1, "",
      "LAUNCHER ERROR: Invalid launch data length -9223372036854775808 in a binary of 36 "
      "bytes\r\n"}},
    {"BadRecord",
     kExecutable + std::string("a=1\0=x\0", 7) + Trailer(7),
     {1, "a=1\n", "LAUNCHER ERROR: Key is empty string in line: =x\r\n"}},
    // Only the N bytes count: what lies before them is not parsed.
    {"BytesBeforeTheBlockAreIgnored",
     std::string("junk\0=x\0", 8) + "k=v" + Trailer(3),
     {0, "k=v\n", ""}},
    // Signed: 0x400 bytes of image, the padded block, a certificate table.
    {"SignedDataEndsWhereTheTableBegins",
     SignedPeImage(kExampleBlock + std::string(3, '\0') + Trailer(40)),
     {0, "binary_type=Bash\nworkspace_name=main\n", ""}},
    {"DataAppendedAfterSigningEndsTheFile",
     SignedPeImage("", 16) + kExampleBlock + Trailer(37),
     {0, "binary_type=Bash\nworkspace_name=main\n", ""}},
    {"ZeroSecurityEntry",
     PeImage({}) + kExampleBlock + Trailer(37),
     {0, "binary_type=Bash\nworkspace_name=main\n", ""}},
    {"TablePastTheEnd",
     PeImage(WithTable(1069, 4096)) + kExampleBlock + Trailer(37),
     {1, "",
      "LAUNCHER ERROR: Invalid certificate table at offset 1069, size 4096, in a binary of 1069 "
      "bytes\r\n"}},
    {"TableOverTheSection",
     PeImage(WithTable(0x3F8, 53)) + kExampleBlock + Trailer(37),
     {1, "",
      "LAUNCHER ERROR: Invalid certificate table at offset 1016, size 53, in a binary of 1069 "
      "bytes\r\n"}},
    // Another writer's 12 bytes, then the signer's 4 zeros to an 8-byte
    // boundary: the 8 bytes before the table are zero.
    {"UnalignedDataThenSigned",
     PeImage(WithTable(1040, 16)) + std::string("k=v\0", 4) + Trailer(4) + std::string(4, '\0') +
         std::string(16, 'C'),
     {1, "", "LAUNCHER ERROR: No data appended, cannot launch anything!\r\n" + kSignedHint}},
    {"SignedBadRecord",
     SignedPeImage(std::string("=x\0\0\0\0\0\0", 8) + Trailer(8)),
     {1, "", "LAUNCHER ERROR: Key is empty string in line: =x\r\n" + kSignedHint}},
};

// gtest finds this overload through the argument's namespace, so it has to stay in the same
// namespace as FileCase.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class LoadLaunchInfoTest : public ::testing::TestWithParam<FileCase> {};

// Compares stderr as a whole, so the signing hint must follow the error in failing signed files
// and be absent from the other rows.
TEST_P(LoadLaunchInfoTest, MapAndMessage) {
  TempDir dir;
  WriteFileBytes(dir / L"tool.exe", GetParam().bytes);
  ExpectResult(RunWithInput("LoadLaunchInfoOfFile", dir / L"tool.exe"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadLaunchInfoTest, ::testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing file and a directory must give the same message, with nothing in the map.
TEST(LoadLaunchInfo, FilesThatCannotBeOpened) {
  TempDir dir;
  MakeDirs(dir / L"folder.exe");
  for (const std::wstring& path : {dir / L"missing.exe", dir / L"folder.exe"}) {
    SCOPED_TRACE(Utf8(path));
    ExpectResult(RunWithInput("LoadLaunchInfoOfFile", path),
                 {1, "", "LAUNCHER ERROR: Cannot open the binary to read launch data\r\n"});
  }
}

// The file is created under the backslash path, and only the reader gets the one with forward
// slashes. It must therefore convert the separators and keep the non-ASCII characters intact to
// find the file.
TEST(LoadLaunchInfo, NonAsciiPathWithForwardSlashes) {
  TempDir dir;
  std::wstring path = dir / L"d\u00e1ta\\\u4e2d\u6587.exe";
  WriteFileBytes(path, kExecutable + kExampleBlock + Trailer(37));
  std::wstring slashed = path;
  for (auto& c : slashed) {
    if (c == L'\\') c = L'/';
  }
  LaunchInfoMap launch_info;
  Status failure;
  ASSERT_TRUE(LaunchBlockReader::LoadLaunchInfo(slashed, &launch_info, &failure));
  EXPECT_EQ(launch_info, (LaunchInfoMap{{"binary_type", L"Bash"}, {"workspace_name", L"main"}}));
}

struct UnconvertibleCase {
  const wchar_t* path;
  const char* message;
};

// Prints no map, so stdout is expected to be empty. An unexpected success exits with 2, which
// cannot be mistaken for the 1 the test expects.
CHILD_CASE(LoadLaunchInfoOfPathOnly) {
  LaunchInfoMap launch_info;
  Status failure;
  bool ok = LaunchBlockReader::LoadLaunchInfo(InputFromEnvironment(), &launch_info, &failure);
  std::exit(Reported(ok, failure) ? 2 : 1);
}

// The path conversion's own message is the whole failure.
TEST(LoadLaunchInfo, UnconvertiblePathIsTheFailure) {
  // No file is created for these paths. The expected text comes from the conversion, and a "Cannot
  // open the binary" line in its place or after it would fail the comparison.
  const UnconvertibleCase cases[] = {
      {L"/usr/bin/tool.exe",
       "LAUNCHER ERROR: Couldn't convert /usr/bin/tool.exe to absolute Windows path: Unix-style "
       "paths are unsupported\r\n"},
      {L"\\\\server\\share\\tool.exe",
       "LAUNCHER ERROR: Couldn't convert \\\\server\\share\\tool.exe to absolute Windows path: "
       "network paths are unsupported\r\n"},
  };
  for (const UnconvertibleCase& c : cases) {
    SCOPED_TRACE(Utf8(c.path));
    ExpectResult(RunWithInput("LoadLaunchInfoOfPathOnly", c.path), {1, "", c.message});
  }
}

// A build may still hold the launcher open for writing while it starts.
TEST(LoadLaunchInfo, ReadsWhileAnotherHandleWrites) {
  TempDir dir;
  std::wstring path = dir / L"tool.exe";
  WriteFileBytes(path, kExecutable + kExampleBlock + Trailer(37));
  // Sharing works both ways on Windows: this handle lets others read and write, and the reader's
  // own open must also permit a writer, or it fails with a sharing violation.
  ScopedHandle writer(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  // Without a writer really open, the load below would succeed and prove nothing.
  ASSERT_TRUE(writer.IsValid());
  LaunchInfoMap launch_info;
  Status failure;
  ASSERT_TRUE(LaunchBlockReader::LoadLaunchInfo(path, &launch_info, &failure));
  EXPECT_EQ(launch_info.size(), 2u);
}

// With the executable part after the headers locked by another handle, any
// read of it fails: the reader touches only the headers (for a signature),
// the trailer and the block.
TEST(LoadLaunchInfo, ReadsOnlyTheHeadersTheTrailerAndTheBlock) {
  TempDir dir;
  std::wstring path = dir / L"tool.exe";
  // One MiB of plain text with no PE headers, so there is no certificate table and the data ends
  // at the end of the file.
  const std::string executable(1 << 20, 'x');
  WriteFileBytes(path, executable + kExampleBlock + Trailer(37));
  ScopedHandle locker(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(locker.IsValid());
  const DWORD headers = static_cast<DWORD>(launch_data::kHeaderBytes);
  // LockFileEx takes the start of the range from this structure. The length is the executable's
  // size less the headers, so the lock stops right where the block begins, and the block and
  // trailer stay readable.
  OVERLAPPED after_headers = {};
  after_headers.Offset = headers;
  ASSERT_TRUE(LockFileEx(locker.Get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                         static_cast<DWORD>(executable.size()) - headers, 0, &after_headers));

  // A second handle is needed because the lock does not stop reads through the handle that owns
  // it.
  ScopedHandle probe(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  char byte;
  DWORD got = 0;
  OVERLAPPED probe_at = {};
  probe_at.Offset = headers;
  // Tries the first locked byte. If that read works, locks are not enforced and the load below
  // could not reveal a stray read.
  if (ReadFile(probe.Get(), &byte, 1, &got, &probe_at)) {
    GTEST_SKIP() << "byte-range locks do not block reads here (Wine does not enforce them), "
                    "so a read of the executable part cannot be detected";
  }
  // The probe must have failed because of the lock. Any other error, such as a failed open, would
  // leave the lock unproven.
  ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));

  LaunchInfoMap launch_info;
  Status failure;
  // The reader opens the path itself, so it meets the lock just as the probe did. The locker
  // handle must stay open until here, since closing it releases the lock.
  EXPECT_TRUE(LaunchBlockReader::LoadLaunchInfo(path, &launch_info, &failure));
  EXPECT_EQ(launch_info.size(), 2u);
}

}  // namespace
}  // namespace zorvu::testing
