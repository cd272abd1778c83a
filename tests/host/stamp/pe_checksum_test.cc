// The PE header checksum: the sum by hand on small byte strings, and a whole
// image against the test's own reading.
#include "tools/stamp/pe_checksum.h"

#include <string>

#include "gtest/gtest.h"
#include "tests/support/pe_image.h"

namespace zorvu::stamp {
namespace {

using testing::kPeChecksumPosition;
using testing::PeFields;
using testing::PeImage;
using testing::ReferencePeChecksum;

struct SumCase {
  const char* name;
  std::string bytes;
  size_t position;
  uint32_t checksum;
};

const SumCase kSums[] = {
    {"Empty", "", 0, 0},
    // 0x0201 + 0x0003 (the odd byte as a word of its own), plus the length 3.
    {"OddLength", "\x01\x02\x03", 100, 0x0207},
    // 0xFFFF + 0x0002 carries into bit 16, which is added back: 0x0002 + 4.
    {"CarryFoldedBack", std::string("\xff\xff\x02\x00", 4), 100, 0x0006},
    // The field's 4 bytes count as zero: 0xFFFF + 0x0001 folds to 1, plus 8.
    {"FieldSkipped", std::string("\xff\xff\xaa\xbb\xcc\xdd\x01\x00", 8), 2, 0x0009},
    // A field off the word grid still counts as exactly its 4 bytes.
    {"FieldAtAnOddOffset", "\x10\x20\x30\x40\x50\x60", 1, 0x6010 + 6},
    // The length is added after the fold, beyond 16 bits.
    {"LengthBeyond16Bits", std::string(70000, '\0'), 0, 70000},
};

class PeChecksumTest : public ::testing::TestWithParam<SumCase> {};

TEST_P(PeChecksumTest, Sum) {
  EXPECT_EQ(PeChecksum(GetParam().bytes, GetParam().position), GetParam().checksum);
}

INSTANTIATE_TEST_SUITE_P(Bytes, PeChecksumTest, ::testing::ValuesIn(kSums),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UpdatePeChecksumTest, WritesTheWholeFilesChecksum) {
  for (uint16_t magic : {uint16_t{0x20B}, uint16_t{0x10B}}) {
    SCOPED_TRACE(magic);
    PeFields fields;
    fields.magic = magic;
    fields.checksum = 0xDEADBEEF;  // an old value, which must not count
    std::string bytes = PeImage(fields) + "launch data after the image\x01";
    std::string updated = bytes;
    UpdatePeChecksum(&updated);
    const uint32_t expected = ReferencePeChecksum(bytes);
    EXPECT_NE(expected, 0u);
    testing::PutLittleEndian(&bytes, kPeChecksumPosition, expected, 4);
    EXPECT_EQ(updated, bytes);
  }
}

TEST(UpdatePeChecksumTest, LeavesOtherFilesAsTheyAre) {
  PeFields no_optional_header;
  no_optional_header.optional_size = 60;  // ends before the checksum
  for (const std::string& bytes :
       {std::string("MZ not an image"), std::string(), PeImage(no_optional_header),
        PeImage({}).substr(0, kPeChecksumPosition + 2)}) {
    std::string updated = bytes;
    UpdatePeChecksum(&updated);
    EXPECT_EQ(updated, bytes);
  }
}

}  // namespace
}  // namespace zorvu::stamp
