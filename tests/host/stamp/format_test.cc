// The launch data format shared by the launcher and the tool, against bytes
// written out by hand.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "launcher/rules/launch_data_format.h"

namespace zorvu::launch_data {
namespace {

using Records = std::vector<std::pair<std::string, std::string>>;

// Pins the launch data format byte for byte in both directions. ParseRecords splits a block at
// NULs and each record at its first equal sign, handing the pairs to a sink that may refuse one;
// the rows of ParseCase list the pairs taken, the error and the text blamed for it. The trailer
// tests decode and encode the same 8 bytes, and the last two tests check whole blocks, plain and
// padded to the executable's size.
struct ParseCase {
  const char* name;
  std::string bytes;
  Records records;  // taken before the parse ended
  ParseError error;
  std::string bad_text;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

// Lengths are spelled out because a literal with NULs would otherwise end at the first one. In
// Example, 16 and 19 bytes of text plus two NULs make 37. Parsing stops at the first bad record:
// EmptyKey keeps a=1 but never reaches b=2. The text reported is the whole record, except for a
// duplicate, where it is the key alone.
const ParseCase kParseCases[] = {
    {"Example",
     std::string("binary_type=Bash\0workspace_name=main\0", 37),
     {{"binary_type", "Bash"}, {"workspace_name", "main"}},
     ParseError::kNone,
     ""},
    {"ExampleWithoutFinalNul",
     std::string("binary_type=Bash\0workspace_name=main", 36),
     {{"binary_type", "Bash"}, {"workspace_name", "main"}},
     ParseError::kNone,
     ""},
    {"NulRuns",
     std::string("\0\0a=1\0\0\0b=2\0", 12),
     {{"a", "1"}, {"b", "2"}},
     ParseError::kNone,
     ""},
    {"TrailingNulRun", std::string("a=1\0\0\0", 6), {{"a", "1"}}, ParseError::kNone, ""},
    {"Empty", "", {}, ParseError::kNone, ""},
    {"FirstEqualSignSplits", std::string("a=b=c\0", 6), {{"a", "b=c"}}, ParseError::kNone, ""},
    {"EmptyValue", std::string("k=\0", 3), {{"k", ""}}, ParseError::kNone, ""},
    {"CrLfAreOrdinaryBytes",
     std::string("a=b\r\n\0\r\n=x", 10),
     {{"a", "b\r\n"}, {"\r\n", "x"}},
     ParseError::kNone,
     ""},
    {"HighBytesPassThrough",
     std::string("\xc3\xa9=\xff\0", 5),
     {{"\xc3\xa9", "\xff"}},
     ParseError::kNone,
     ""},
    {"EmptyKey", std::string("a=1\0=x\0b=2", 10), {{"a", "1"}}, ParseError::kEmptyKey, "=x"},
    {"NoEqualSign",
     std::string("a=1\0abc\0b=2", 11),
     {{"a", "1"}},
     ParseError::kNoEqualSign,
     "abc"},
    {"DuplicateKey",
     std::string("workspace_name=a\0workspace_name=b\0", 34),
     {{"workspace_name", "a"}},
     ParseError::kDuplicateKey,
     "workspace_name"},
};

class ParseRecordsTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseRecordsTest, RecordsAndError) {
  const ParseCase& c = GetParam();
  Records records;
  // Returning false is how the sink turns down a key it already holds, which the DuplicateKey row
  // expects back as kDuplicateKey. The refused pair is not stored, so the first value stays.
  auto sink = [&records](std::string key, std::string value) {
    for (const auto& record : records) {
      if (record.first == key) return false;
    }
    records.emplace_back(std::move(key), std::move(value));
    return true;
  };
  std::string bad_text;
  EXPECT_EQ(ParseRecords(c.bytes.data(), c.bytes.size(), sink, &bad_text), c.error);
  EXPECT_EQ(records, c.records);
  EXPECT_EQ(bad_text, c.bad_text);
}

INSTANTIATE_TEST_SUITE_P(Blocks, ParseRecordsTest, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The count cuts the value in the middle: three bytes of k=12345 are k=1, and the end of the range
// closes the record as a NUL would. This sink takes everything, so no duplicate can arise.
TEST(ParseRecords, ReadsOnlyNBytes) {
  Records records;
  auto sink = [&records](std::string key, std::string value) {
    records.emplace_back(std::move(key), std::move(value));
    return true;
  };
  EXPECT_EQ(ParseRecords("k=12345", 3, sink, nullptr), ParseError::kNone);
  EXPECT_EQ(records, (Records{{"k", "1"}}));
}

struct TrailerCase {
  int64_t n;
  std::string bytes;
};

TEST(Trailer, LittleEndianSigned) {
  // The lowest byte comes first: 37 is 0x25 followed by seven zeros. The two extremes and -1 show
  // that the top bit is read as a sign.
  const TrailerCase cases[] = {
      {0, std::string(8, '\0')},
      {37, std::string("\x25\0\0\0\0\0\0\0", 8)},
      {0x0102030405060708, "\x08\x07\x06\x05\x04\x03\x02\x01"},
      {-1, std::string(8, '\xff')},
      {INT64_MIN, std::string("\0\0\0\0\0\0\0\x80", 8)},
      {INT64_MAX, std::string("\xff\xff\xff\xff\xff\xff\xff\x7f", 8)},
  };
  for (const TrailerCase& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(DecodeTrailer(reinterpret_cast<const unsigned char*>(c.bytes.data())), c.n);
    unsigned char encoded[kTrailerSize];
    EncodeTrailer(c.n, encoded);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(encoded), kTrailerSize), c.bytes);
  }
}

// The trailer counts the block with its NULs but not itself. In the second case k= takes 3 bytes
// and a=b=c with CR LF takes 8, so it holds 11, or 0x0b. No records at all still give a trailer,
// holding zero.
TEST(EncodeBlock, RecordsEachWithOneNulThenTheLength) {
  EXPECT_EQ(EncodeBlock({{"binary_type", "Bash"}, {"workspace_name", "main"}}),
            std::string("binary_type=Bash\0workspace_name=main\0\x25\0\0\0\0\0\0\0", 45));
  EXPECT_EQ(EncodeBlock({{"k", ""}, {"a", "b=c\r\n"}}),
            std::string("k=\0a=b=c\r\n\0\x0b\0\0\0\0\0\0\0", 19));
  EXPECT_EQ(EncodeBlock({}), std::string(8, '\0'));
}

struct AlignedCase {
  uint64_t executable_size;
  std::string padding_and_trailer;  // after the records k=v and a=
};

// NUL bytes after the records bring executable, block and trailer to a
// multiple of 8; the trailer counts them.
TEST(EncodeAlignedBlock, PadsTheFileToAMultipleOfEight) {
  const std::string records("k=v\0a=\0", 7);
  // The records take 7 bytes. After an executable of 2 bytes that makes 9, so 7 NULs bring it to
  // 16 and the trailer holds 7 + 7 = 14, or 0x0e. After 1 byte the sum is already 8, so nothing is
  // added and the trailer holds 7. Sizes 0 and 512 agree because only the remainder by 8 matters.
  const AlignedCase cases[] = {
      {0, std::string("\0\x08\0\0\0\0\0\0\0", 9)},
      {512, std::string("\0\x08\0\0\0\0\0\0\0", 9)},
      {1, std::string("\x07\0\0\0\0\0\0\0", 8)},
      {2, std::string("\0\0\0\0\0\0\0\x0e\0\0\0\0\0\0\0", 15)},
      {7, std::string("\0\0\x09\0\0\0\0\0\0\0", 10)},
  };
  for (const AlignedCase& c : cases) {
    SCOPED_TRACE(c.executable_size);
    EXPECT_EQ(EncodeAlignedBlock({{"k", "v"}, {"a", ""}}, c.executable_size),
              records + c.padding_and_trailer);
  }
}

}  // namespace
}  // namespace zorvu::launch_data
