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

// The image as it was before signing: no entry, and the checksum that a
// stripped file has.
std::string Unsigned() {
  PeFields fields;
  fields.checksum = 0;
  return PeImage(fields);
}

// 32 bytes after the 0x400 of the image: a multiple of 8, as the tool pads.
const std::string kOldData = Block(std::string("binary_type=Bash\0", 17), 7);

class SignedFileTest : public ::testing::Test {
 protected:
  ToolResult StampWith(const std::vector<std::string>& flags) {
    std::vector<std::string> args = {"--launcher", input, "--output", output, "--record", "k=new"};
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
     Unsigned() + Block(std::string("k=new\0", 6), 2)},
    // Data a writer appended after signing goes with the signature.
    {"DropsDataAfterTheTable",
     SignedPeImage("", 24) + kOldData,
     {"--strip-signature"},
     Unsigned() + Block(std::string("k=new\0", 6), 2)},
    {"UnsignedFileIsStampedAsAlways",
     PeImage({}),
     {"--strip-signature"},
     PeImage({}) + Block(std::string("k=new\0", 6), 2)},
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
  PeFields fields;
  fields.table_offset = 0x3F8;  // inside the section
  fields.table_size = 0x18;
  WriteFile(input, PeImage(fields) + kOldData);
  const std::string message =
      " has a certificate table entry that does not fit the file (offset "
      "1016, size 24, file 1056 bytes)\n";
  ToolResult r = StampWith({"--strip-signature", "--replace"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "stamp: " + input + message);
  r = RunStamp({"--print", input});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "stamp: " + input + message);
}

TEST_F(SignedFileTest, PrintShowsTheDataAndSaysTheFileIsSigned) {
  struct Case {
    std::string file;
    std::string note;
  };
  const Case cases[] = {
      {SignedPeImage(kOldData),
       " is signed; its launch data lies before the signature's certificate table\n"},
      {SignedPeImage("", 24) + kOldData,
       " is signed, and data was appended after its signature, which does not cover it\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    WriteFile(input, c.file);
    ToolResult r = RunStamp({"--print", input});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "binary_type=Bash\n");
    EXPECT_EQ(r.err, "stamp: " + input + c.note);
  }
}

TEST_F(SignedFileTest, PrintNamesTheTableWhenNoDataComesBeforeIt) {
  struct Case {
    std::string file;
    std::string why;
  };
  const Case cases[] = {
      {SignedPeImage(""), "the last 8 bytes before its certificate table are zero"},
      {SignedPeImage("abc" + Trailer(3)),
       "the last 3 bytes before its certificate table are no launch data: the record \"abc\" "
       "has no \"=\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    WriteFile(input, c.file);
    ToolResult r = RunStamp({"--print", input});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "stamp: " + input + " carries no launch data: " + c.why + "\n");
  }
}

}  // namespace
}  // namespace zorvu::stamp_test
