// ASCII case: A-Z and nothing else, for every character type.
#include "src/main/cpp/text/ascii.h"

#include <string>

#include "gtest/gtest.h"

namespace zorvu::text {
namespace {

// Pins the ASCII letter helpers at the edges of A-Z and a-z, in narrow and wide text. One table
// drives lowering and the capital test together, the letter test gets the direct neighbours of
// both ranges, and the last two tests cover whole strings and pairs of characters.
TEST(ToAsciiLower, OnlyCapitalsAToZChange) {
  struct Case {
    wchar_t in;
    wchar_t out;
  };
  const Case cases[] = {
      {L'A', L'a'},
      {L'Z', L'z'},
      {L'a', L'a'},
      {L'z', L'z'},
      {L'@', L'@'},  // just below A
      {L'[', L'['},  // just above Z
      {L'0', L'0'},
      {static_cast<wchar_t>(0xC4), static_cast<wchar_t>(0xC4)},      // Ä
      {static_cast<wchar_t>(0x130), static_cast<wchar_t>(0x130)},    // İ
      {static_cast<wchar_t>(0xFF21), static_cast<wchar_t>(0xFF21)},  // fullwidth A
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.in));
    EXPECT_EQ(ToAsciiLower(c.in), c.out);
    // A capital is exactly a character that lowering changes, so the table needs no third column.
    EXPECT_EQ(IsAsciiUpper(c.in), c.in != c.out);
  }
}

TEST(IsAsciiLetter, BoundsOfBothRanges) {
  for (char c : std::string("AZaz")) EXPECT_TRUE(IsAsciiLetter(c)) << c;
  for (char c : std::string("@[`{09:\\")) EXPECT_FALSE(IsAsciiLetter(c)) << c;
  EXPECT_FALSE(IsAsciiLetter(static_cast<wchar_t>(0xE9)));
}

TEST(LowerAsciiInPlace, NarrowAndWide) {
  // The last two bytes are one UTF-8 character, U+00C4; changing either would corrupt it.
  std::string narrow = "C:\\Foo\xc3\x84";
  LowerAsciiInPlace(&narrow);
  EXPECT_EQ(narrow, "c:\\foo\xc3\x84");
  std::wstring wide = L"C:\\B\u00C4R";
  LowerAsciiInPlace(&wide);
  EXPECT_EQ(wide, L"c:\\b\u00C4r");
}

TEST(EqualIgnoringAsciiCase, LettersOnly) {
  EXPECT_TRUE(EqualIgnoringAsciiCase(L'n', L'N'));
  EXPECT_TRUE(EqualIgnoringAsciiCase(L'N', L'N'));
  EXPECT_FALSE(EqualIgnoringAsciiCase(L'@', L'`'));  // 0x40 and 0x60: not a case pair
  // These differ only in bit 0x20, as n and N do, so comparing with that bit masked out would
  // wrongly match them.
  EXPECT_FALSE(EqualIgnoringAsciiCase(static_cast<wchar_t>(0xE4), static_cast<wchar_t>(0xC4)));
}

}  // namespace
}  // namespace zorvu::text
