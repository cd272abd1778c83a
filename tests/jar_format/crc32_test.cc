// The archive checksum against the published check values of CRC-32.
#include "launcher/rules/crc32.h"

#include <string>

#include "gtest/gtest.h"
#include "tests/jar_format/stored_zip_reader.h"

namespace zorvu::launcher {
namespace {

// One input that holds NUL and the bytes from 0x80 up, where a signed char turns negative.
std::string AllByteValues() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  return bytes;
}

TEST(Crc32Test, KnownValues) {
  const struct {
    // A string keeps its length, so the row with a single NUL stays one byte long.
    std::string bytes;
    uint32_t crc;
  } cases[] = {
      {"", 0},
      {"a", 0xE8B7BE43},
      {"123456789", 0xCBF43926},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339},
      {std::string(1, '\0'), 0xD202EF8D},
      {AllByteValues(), 0x29058C73},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(Crc32(c.bytes), c.crc);
  }
}

TEST(Crc32Test, AgreesWithOneStepPerBit) {
  std::string bytes;
  // The product peaks at 69999 * 7919 = 554322081, within int; the cast keeps the low byte: 0x00,
  // 0xDD, 0xBB.
  for (int i = 0; i < 70000; ++i) bytes.push_back(static_cast<char>((i * 7919) >> 3));
  EXPECT_EQ(Crc32(bytes), zip_test::BitwiseCrc32(bytes));
}

}  // namespace
}  // namespace zorvu::launcher
