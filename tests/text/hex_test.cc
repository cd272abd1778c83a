// Hexadecimal digits: no leading zeros unless asked for, either letter case.
#include "src/main/cpp/text/hex.h"

#include <string>

#include "gtest/gtest.h"

namespace zorvu::text {
namespace {

TEST(AppendHex, Table) {
  struct Case {
    uint32_t value;
    size_t min_digits;
    HexLetters letters;
    const char* text;
  };
  const Case cases[] = {
      {0, 1, HexLetters::kLower, "0"},
      {0x13d, 1, HexLetters::kLower, "13d"},
      {0x2000abcd, 1, HexLetters::kLower, "2000abcd"},
      {0xFFFFFFFF, 1, HexLetters::kLower, "ffffffff"},
      {0x10, 8, HexLetters::kLower, "00000010"},
      {0, 2, HexLetters::kLower, "00"},
      {0xab, 2, HexLetters::kUpper, "AB"},
      {0x7, 2, HexLetters::kUpper, "07"},
      {0x1234, 2, HexLetters::kLower, "1234"},  // never cut to the width
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string narrow = "x";
    AppendHex(&narrow, c.value, c.min_digits, c.letters);
    EXPECT_EQ(narrow, std::string("x") + c.text);
    std::wstring wide;
    AppendHex(&wide, c.value, c.min_digits, c.letters);
    EXPECT_EQ(wide, std::wstring(c.text, c.text + std::string(c.text).size()));
  }
}

TEST(LowerHex, NoLeadingZeros) {
  EXPECT_EQ(LowerHex(0), "0");
  EXPECT_EQ(LowerHex(0x20001234), "20001234");
}

}  // namespace
}  // namespace zorvu::text
