// The strict UTF-8 check, byte string by byte string.
#include "src/main/cpp/text/utf8.h"

#include <cstdint>
#include <string>

#include "gtest/gtest.h"
#include "src/main/cpp/text/hex.h"

namespace zorvu::text {
namespace {

std::string HexOfBytes(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    AppendHex(c, &out, 2);
    out += ' ';
  }
  return out;
}

TEST(IsValidUtf8, Table) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain ascii", true},
      {std::string("a\0b", 3), true},  // NUL is ASCII
      {"\xc2\x80", true},              // U+0080, the first two-byte form
      {"\xc3\xa9", true},              // U+00E9
      {"\xe0\xa0\x80", true},          // U+0800, the first three-byte form
      {"\xe4\xb8\xad", true},          // U+4E2D
      {"\xed\x9f\xbf", true},          // U+D7FF, just below the surrogates
      {"\xee\x80\x80", true},          // U+E000, just above them
      {"\xef\xbf\xbf", true},          // U+FFFF
      {"\xf0\x90\x80\x80", true},      // U+10000, the first four-byte form
      {"\xf0\x9f\x98\x80", true},      // U+1F600
      {"\xf4\x8f\xbf\xbf", true},      // U+10FFFF
      {"\xff", false},                 // never a UTF-8 byte
      {"\x80", false},                 // continuation without a lead
      {"\xc3", false},                 // truncated
      {"\xe4\xb8", false},             // truncated
      {"\xf0\x9f\x98", false},         // truncated
      {"\xe4\x41\xad", false},         // ASCII where a continuation belongs
      {"\xc3\xc3\xa9", false},         // a lead where a continuation belongs
      {"\xc0\xaf", false},             // overlong "/"
      {"\xc1\xbf", false},             // overlong U+007F
      {"\xe0\x80\xaf", false},         // overlong "/"
      {"\xe0\x9f\xbf", false},         // overlong U+07FF
      {"\xf0\x80\x80\xaf", false},     // overlong "/"
      {"\xf0\x8f\xbf\xbf", false},     // overlong U+FFFF
      {"\xed\xa0\x80", false},         // surrogate U+D800
      {"\xed\xbf\xbf", false},         // surrogate U+DFFF
      {"\xf4\x90\x80\x80", false},     // U+110000
      {"\xf5\x80\x80\x80", false},     // a lead beyond U+10FFFF
      {"\xe9t\xe9", false},            // Latin-1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(HexOfBytes(c.text));
    EXPECT_EQ(IsValidUtf8(c.text), c.valid);
  }
}

// A range ends where it says, not at a NUL and not at the string's end.
TEST(IsValidUtf8, LooksOnlyAtItsRange) {
  const std::string text = "ok\xc3\xa9";
  EXPECT_TRUE(IsValidUtf8(text.data(), text.data() + 2));
  EXPECT_FALSE(IsValidUtf8(text.data(), text.data() + 3));  // cuts the sequence
}

// Each length at its bounds, against bytes written by hand; what comes out
// is valid by the check above.
TEST(AppendUtf8, Table) {
  struct Case {
    char32_t code_point;
    std::string bytes;
  };
  const Case cases[] = {
      {0x00, std::string(1, '\0')},
      {0x41, "A"},
      {0x7F, "\x7f"},
      {0x80, "\xc2\x80"},
      {0xE9, "\xc3\xa9"},
      {0x7FF, "\xdf\xbf"},
      {0x800, "\xe0\xa0\x80"},
      {0x4E2D, "\xe4\xb8\xad"},
      {0xFFFD, "\xef\xbf\xbd"},
      {0xFFFF, "\xef\xbf\xbf"},
      {0x10000, "\xf0\x90\x80\x80"},
      {0x1F600, "\xf0\x9f\x98\x80"},
      {0x10FFFF, "\xf4\x8f\xbf\xbf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<uint32_t>(c.code_point));
    std::string out = "x";
    AppendUtf8(c.code_point, &out);
    EXPECT_EQ(HexOfBytes(out), HexOfBytes("x" + c.bytes));
    EXPECT_TRUE(IsValidUtf8(out));
  }
}

}  // namespace
}  // namespace zorvu::text
