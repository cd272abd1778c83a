// The stamp tool on signed launchers, made by hand: refused unless
// --strip-signature is given, printed with a note, and the signature's
// entry and checksum gone after stripping.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/host/stamp/run_tool.h"
#include "tests/support/pe_image.h"

namespace zorvu::stamp_test {
namespace {

using testing::PeFields;
using testing::PeImage;
using testing::SignedPeImage;
using testing::WithPeChecksum;
using testing::WithTable;

// The image as it was before signing: no entry, and no checksum.
std::string Unsigned() {
  PeFields fields;
  fields.checksum = 0;
  return PeImage(fields);
}

// 32 bytes after the 0x400 of the image: a multiple of 8, as the tool pads.
const std::string kOldData = Block(std::string("binary_type=Bash\0", 17), 7);

// A whole Bash target's records, as a user stamps them; and how the tool
// writes them after the 0x400 bytes of the image: 119 bytes of records,
// one NUL of padding, the trailer.
const std::vector<std::string> kNewRecords = {"binary_type=Bash", "workspace_name=main",
                                              "symlink_runfiles_enabled=0", "bash_bin_path=bash",
                                              "bash_file_rlocationpath=main/new.sh"};
const std::string kNewData = Block(std::string("binary_type=Bash\0workspace_name=main\0"
                                               "symlink_runfiles_enabled=0\0bash_bin_path=bash\0"
                                               "bash_file_rlocationpath=main/new.sh\0",
                                               119),
                                   1);

class SignedFileTest : public ::testing::Test {
 protected:
  ToolResult StampWith(const std::vector<std::string>& flags) {
    std::vector<std::string> args = {"--launcher", input, "--output", output};
    for (const std::string& record : kNewRecords) {
      args.push_back("--record");
      args.push_back(record);
    }
    args.insert(args.end(), flags.begin(), flags.end());
    return RunStamp(args);
  }

  TempDir dir;
  const std::string input = dir / "signed.exe";
  const std::string output = dir / "out.exe";
};

TEST_F(SignedFileTest, RefusedWithoutStripSignature) {
  WriteFile(input, SignedPeImage(Block(std::string("binary_type=Bash\0", 17), 7)));
  for (const std::vector<std::string>& flags :
       {std::vector<std::string>{}, std::vector<std::string>{"--replace"}}) {
    ToolResult r = StampWith(flags);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "stamp: " + input +
                         " is signed: its signature would not cover new launch data; give "
                         "--strip-signature to remove the signature, then sign the stamped file "
                         "again\n");
    EXPECT_EQ(DirectoryEntries(dir.path()), (std::vector<std::string>{"signed.exe"}));
  }
}

struct StripCase {
  const char* name;
  std::string input;
  std::vector<std::string> flags;
  std::string output;
};

void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }

const StripCase kStripCases[] = {
    {"ReplacesTheDataBeforeTheTable",
     SignedPeImage(kOldData),
     {"--strip-signature", "--replace"},
     WithPeChecksum(Unsigned() + kNewData)},
    // Data a writer appended after signing goes with the signature.
    {"DropsDataAfterTheTable",
     SignedPeImage("", 24) + kOldData,
     {"--strip-signature"},
     WithPeChecksum(Unsigned() + kNewData)},
    {"UnsignedFileIsStampedAsAlways",
     PeImage({}),
     {"--strip-signature"},
     WithPeChecksum(PeImage({}) + kNewData)},
};

class StripTest : public SignedFileTest, public ::testing::WithParamInterface<StripCase> {};

TEST_P(StripTest, OutputBytes) {
  WriteFile(input, GetParam().input);
  ToolResult r = StampWith(GetParam().flags);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadFile(output), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(Signed, StripTest, ::testing::ValuesIn(kStripCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Stripping leaves the data that was signed: replacing it is still asked for.
TEST_F(SignedFileTest, StrippedDataIsReplacedOnlyWhenAsked) {
  WriteFile(input, SignedPeImage(kOldData));
  ToolResult r = StampWith({"--strip-signature"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "stamp: " + input +
                       " already ends in launch data (its first record \"binary_type=Bash\"); "
                       "give --replace to replace it\n");
}

TEST_F(SignedFileTest, AnEntryThatDoesNotFitIsRefused) {
  WriteFile(input, PeImage(WithTable(0x3F8, 0x18)) + kOldData);  // over the section
  ToolResult r = StampWith({"--strip-signature", "--replace"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "stamp: " + input +
                       " has a certificate table entry that does not fit the file (offset 1016, "
                       "size 24, file 1056 bytes)\n");
}

struct PrintCase {
  const char* name;
  std::string file;
  int exit_code;
  std::string out;
  std::string err;  // after "stamp: " and the file's path
};

void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

const PrintCase kPrintCases[] = {
    {"DataBeforeTheTable", SignedPeImage(kOldData), 0,
     "# no launcher version found\nbinary_type=Bash\n",
     " is signed; its launch data lies before the signature's certificate table\n"},
    {"DataAfterTheTable", SignedPeImage("", 24) + kOldData, 0,
     "# no launcher version found\nbinary_type=Bash\n",
     " is signed, and data was appended after its signature, which does not cover it\n"},
    // A signed launcher as built is listed too.
    {"NoDataBeforeTheTable", SignedPeImage(""), 0,
     "# no launcher version found\n"
     "# no launch data: the last 8 bytes before its certificate table are zero\n",
     " is signed\n"},
    {"NoRecordsBeforeTheTable", SignedPeImage("abc" + Trailer(3)), 1, "",
     " carries no launch data: the last 3 bytes before its certificate table are no launch "
     "data: the record \"abc\" has no \"=\"\n"},
    {"EntryThatDoesNotFit", PeImage(WithTable(0x3F8, 0x18)) + kOldData, 1, "",
     " has a certificate table entry that does not fit the file (offset 1016, size 24, file "
     "1056 bytes)\n"},
};

class PrintSignedTest : public SignedFileTest, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(PrintSignedTest, DataAndNote) {
  WriteFile(input, GetParam().file);
  ToolResult r = RunStamp({"--print", input});
  EXPECT_EQ(r.exit_code, GetParam().exit_code);
  EXPECT_EQ(r.out, GetParam().out);
  EXPECT_EQ(r.err, "stamp: " + input + GetParam().err);
}

INSTANTIATE_TEST_SUITE_P(Signed, PrintSignedTest, ::testing::ValuesIn(kPrintCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zorvu::stamp_test
