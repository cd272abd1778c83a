// The bridge's wire format, against bytes written out by hand.
#include "tools/bridge/protocol.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace zorvu::bridge {
namespace {

using namespace std::string_literals;

// The s suffix keeps the zero bytes, where a plain literal would end at the first one. Each
// argument has its kind byte before the length, while a variable is just two strings. The argfile
// text counts 5 bytes: two quotes, "/x" and the newline.
TEST(BridgeProtocolTest, RequestBytes) {
  BridgeRequest request;
  request.token = "tk";
  request.program = "java";
  request.cwd = "/c";
  request.arguments = {{HostArgument::Kind::kLiteral, "-cp"},
                       {HostArgument::Kind::kArgfile, "\"/x\"\n"}};
  request.variables = {{"PATH", "/b"}};
  EXPECT_EQ(EncodeRequest(request),
            "ZBR1"
            "\x02\0\0\0tk"
            "\x04\0\0\0java"
            "\x02\0\0\0/c"
            "\x02\0\0\0"
            "a\x03\0\0\0-cp"
            "f\x05\0\0\0\"/x\"\n"
            "\x01\0\0\0"
            "\x04\0\0\0PATH\x02\0\0\0/b"s);
}

TEST(BridgeProtocolTest, DriveQueryAndAnswer) {
  // The length \x10 is 16, the size of "/p/dosdevices/c:".
  EXPECT_EQ(EncodeDriveQuery("tk", {"/p/dosdevices/c:"}),
            "ZBD1\x02\0\0\0tk\x01\0\0\0\x10\0\0\0/p/dosdevices/c:"s);
  std::vector<std::string> roots;
  // The 2 is the number of roots the caller expects. An empty root is a valid entry and keeps its
  // place in the list.
  ASSERT_TRUE(ParseDriveAnswer("\x02\0\0\0\x02\0\0\0/c\x00\0\0\0"s, 2, &roots));
  EXPECT_EQ(roots, (std::vector<std::string>{"/c", ""}));
  EXPECT_FALSE(ParseDriveAnswer("\x01\0\0\0\x02\0\0\0/c"s, 2, &roots));   // count differs
  EXPECT_FALSE(ParseDriveAnswer("\x01\0\0\0\x03\0\0\0/c"s, 1, &roots));   // cut short
  EXPECT_FALSE(ParseDriveAnswer("\x01\0\0\0\x02\0\0\0/cX"s, 1, &roots));  // trailing bytes
}

// The length follows the type byte, lowest byte first, so 10 01 00 00 is 0x110. The two "d" rows
// put the payload limit at exactly 0x1000000: that length passes and one byte more is refused.
TEST(BridgeProtocolTest, FrameHeaders) {
  struct Case {
    std::string bytes;
    bool valid;
    FrameType type;
    uint32_t length;
  };
  const std::vector<Case> table = {
      {"o\x05\0\0\0"s, true, FrameType::kStdout, 5},
      {"e\0\0\0\0"s, true, FrameType::kStderr, 0},
      {"x\x04\0\0\0"s, true, FrameType::kExit, 4},
      {"r\x10\x01\0\0"s, true, FrameType::kRefusal, 0x110},
      {"d\0\0\0\x01"s, true, FrameType::kDrives, 0x1000000},
      {"d\x01\0\0\x01"s, false, FrameType::kDrives, 0},  // over the payload limit
      {"z\x01\0\0\0"s, false, FrameType::kStdout, 0},
  };
  for (const Case& c : table) {
    unsigned char bytes[kFrameHeaderSize];
    for (size_t i = 0; i < kFrameHeaderSize; ++i) bytes[i] = static_cast<unsigned char>(c.bytes[i]);
    FrameHeader header;
    ASSERT_EQ(ParseFrameHeader(bytes, &header), c.valid) << c.bytes[0];
    // For refused headers the type and length in the table are mere fillers.
    if (!c.valid) continue;
    EXPECT_EQ(header.type, c.type);
    EXPECT_EQ(header.length, c.length);
  }
}

// The payload must be exactly four bytes; three and five are both refused.
TEST(BridgeProtocolTest, ExitCodeIsFourLittleEndianBytes) {
  uint32_t code = 0;
  ASSERT_TRUE(ParseExitCode("\x78\x56\x34\x12"s, &code));
  EXPECT_EQ(code, 0x12345678u);
  EXPECT_FALSE(ParseExitCode("\x01\0\0"s, &code));
  EXPECT_FALSE(ParseExitCode("\x01\0\0\0\0"s, &code));
}

}  // namespace
}  // namespace zorvu::bridge
