// Hexadecimal digits: no leading zeros unless asked for, either letter case,
// either string width.
#include "src/main/cpp/text/hex.h"

#include <string>

#include "gtest/gtest.h"

namespace zorvu::text {
namespace {

// Checks hexadecimal output in both letter cases and both string widths. Each table row picks the
// upper or lower case function, then compares the narrow and wide results with one expected text.
TEST(AppendHex, Table) {
  struct Case {
    uint64_t value;
    // A minimum, filled up with zeros on the left: 0x10 with 8 gives 00000010. Zero with a minimum
    // of 1 still gives one digit.
    int min_digits;
    bool upper;
    const char* text;
  };
  const Case cases[] = {
      {0, 1, false, "0"},
      {0x13d, 1, false, "13d"},
      {0x2000abcd, 1, false, "2000abcd"},
      {0xFFFFFFFF, 1, false, "ffffffff"},
      {0xFFFFFFFFFFFFFFFF, 1, false, "ffffffffffffffff"},
      {0x10, 8, false, "00000010"},
      {0, 2, false, "00"},
      {0xab, 2, true, "AB"},
      {0x7, 2, true, "07"},
      {0x1234, 2, false, "1234"},  // never cut to the width
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts non-empty to show that the digits are appended.
    std::string narrow = "x";
    std::wstring wide;
    if (c.upper) {
      AppendUpperHex(c.value, &narrow, c.min_digits);
      AppendUpperHex(c.value, &wide, c.min_digits);
    } else {
      AppendHex(c.value, &narrow, c.min_digits);
      AppendHex(c.value, &wide, c.min_digits);
    }
    EXPECT_EQ(narrow, std::string("x") + c.text);
    EXPECT_EQ(wide, std::wstring(c.text, c.text + std::string(c.text).size()));
  }
}

TEST(HexText, NoLeadingZeros) {
  EXPECT_EQ(HexText(0), "0");
  EXPECT_EQ(HexText(0x20001234), "20001234");
  EXPECT_EQ(HexText<std::wstring>(0x1f, 4), L"001f");
}

}  // namespace
}  // namespace zorvu::text
