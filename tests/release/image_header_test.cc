// launcher.exe's PE header as a build tool's cache sees it: every stamped
// target copies it, so it must not change from one build of a commit to the
// next. Its time is the commit's (SOURCE_DATE_EPOCH), not the link's, and
// its checksum is the one ImageHlp computes over those bytes.
#include <windows.h>
#include <imagehlp.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "gtest/gtest.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {
namespace {

struct ImageHeader {
  uint32_t time_stamp = 0;
  uint32_t checksum = 0;
};

ImageHeader HeaderOf(const std::string& image) {
  ImageHeader header;
  uint32_t pe = 0;
  std::memcpy(&pe, image.data() + 0x3C, sizeof pe);
  std::memcpy(&header.time_stamp, image.data() + pe + 8, sizeof header.time_stamp);
  // The optional header's CheckSum field, 64 bytes into it.
  std::memcpy(&header.checksum, image.data() + pe + 24 + 64, sizeof header.checksum);
  return header;
}

class LauncherImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    image = ReadFileBytes(BuiltProgram(L"launcher.exe"));
    ASSERT_GT(image.size(), 0x200u);
    header = HeaderOf(image);
  }

  std::string image;
  ImageHeader header;
};

TEST_F(LauncherImageTest, TimeStampIsTheSourceDate) {
#ifdef ZORVU_SOURCE_DATE_EPOCH
  EXPECT_EQ(header.time_stamp, uint32_t{ZORVU_SOURCE_DATE_EPOCH});
#else
  GTEST_SKIP() << "configured without git and without SOURCE_DATE_EPOCH: the link time stays";
#endif
}

TEST_F(LauncherImageTest, ChecksumIsImageHlpsOrNone) {
  DWORD in_header = 0;
  DWORD computed = 0;
  ASSERT_NE(CheckSumMappedFile(image.data(), static_cast<DWORD>(image.size()), &in_header, &computed),
            nullptr);
  EXPECT_EQ(in_header, header.checksum);
#ifdef __clang__
  // lld 14 writes no checksum, which the loader never asks of a program.
  EXPECT_EQ(header.checksum, 0u);
#else
  EXPECT_EQ(header.checksum, computed);
#endif
}

}  // namespace
}  // namespace zorvu::testing
