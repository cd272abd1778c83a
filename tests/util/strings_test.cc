// UTF-8 <-> UTF-16 conversion: the lenient rule, also in pieces, and the strict one.
#include "src/main/cpp/util/strings.h"

#include <ostream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "src/main/cpp/util/strings_internal.h"
#include "tests/support/test_support.h"

namespace mintu_util {
namespace {


// One struct serves both directions: a test takes one of the two strings as its input and expects
// the other. The name becomes part of the test's name, where gtest allows letters, digits and
// underscores.
struct Utf8Case {
  const char* name;
  // A std::string, not a C string, so that a case can hold a NUL in the middle.
  std::string utf8;
  std::wstring wide;
};

// The parameter's name, so that the listed test names stay the same between builds.
void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class CstringToWstringTest : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(CstringToWstringTest, Converts) {
  EXPECT_EQ(CstringToWstring(GetParam().utf8), GetParam().wide);
}

// Malformed input must come back with U+FFFD: launch data and manifests are
// not checked for valid UTF-8, and a bad byte must not end the launch.
INSTANTIATE_TEST_SUITE_P(
    Inputs, CstringToWstringTest,
    ::testing::Values(Utf8Case{"Empty", "", L""},
                      Utf8Case{"Ascii", "C:\\a b\\c.txt", L"C:\\a b\\c.txt"},
                      Utf8Case{"TwoThreeAndFourBytes", "\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80",
                               L"\u00e9\u4e2d\U0001F600"},
                      Utf8Case{"StopsAtEmbeddedNul", std::string("ab\0cd", 5), L"ab"},
                      Utf8Case{"InvalidByteBecomesReplacement",
                               "a\xff"
                               "b",
                               L"a\uFFFD"
                               L"b"},
                      Utf8Case{"TruncatedSequenceBecomesReplacement", "a\xc3", L"a\uFFFD"}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

class WstringToCstringTest : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(WstringToCstringTest, Converts) {
  EXPECT_EQ(WstringToCstring(GetParam().wide), GetParam().utf8);
}

std::string Repeat(const std::string& piece, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += piece;
  return result;
}

std::wstring Repeat(const std::wstring& piece, int times) {
  std::wstring result;
  for (int i = 0; i < times; ++i) result += piece;
  return result;
}

// The wide string is the input here. The long case repeats four units 500 times, 2000 units that
// become 4500 bytes. A lone surrogate has no UTF-8 form and turns into U+FFFD, the bytes ef bf bd.
// Its literals are split because "b" would otherwise be read as another digit of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Inputs, WstringToCstringTest,
    ::testing::Values(Utf8Case{"Empty", "", L""},
                      Utf8Case{"Ascii", "C:\\a b\\c.txt", L"C:\\a b\\c.txt"},
                      Utf8Case{"TwoThreeAndFourBytes", "\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80",
                               L"\u00e9\u4e2d\U0001F600"},
                      // Nine bytes for four units: far more than the first buffer holds.
                      Utf8Case{"NonAsciiLongerThanFirstBuffer",
                               Repeat("\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80", 500),
                               Repeat(L"\u00e9\u4e2d\U0001F600", 500)},
                      Utf8Case{"StopsAtEmbeddedNul", "ab", std::wstring(L"ab\0cd", 5)},
                      Utf8Case{"LoneSurrogateBecomesReplacement",
                               "a\xef\xbf\xbd"
                               "b",
                               L"a\xD800"
                               L"b"}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

// ---- Texts too long for one system conversion go in pieces ----

// Small pieces stand for the real ones: cuts fall inside and beside every
// sequence and surrogate pair of these, and the pieces must give what one
// conversion of the whole gives. A piece of UTF-8 needs room to step back
// over a sequence: eight bytes at least.
TEST(ConversionInPieces, GivesWhatTheWholeConversionGives) {
  const std::vector<std::string> utf8 = {
      "",
      "ascii only",
      "\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80 mixed \xc3\xa9",
      "a\xff\xfe b \xc3 c \xe4\xb8 d \xf0\x9f\x98 e",     // malformed and cut sequences
      "\x80\x80\x80\x80\x80\x80\x80\x80\x80 continuation bytes alone",
      std::string("before\0after", 12),                      // ends at the NUL
  };
  for (const std::string& text : utf8) {
    const std::wstring whole = CstringToWstring(text);
    for (size_t piece = 8; piece <= 24; ++piece) {
      EXPECT_EQ(CstringToWstringInPieces(text, piece), whole) << text << " in " << piece;
    }
  }
  const std::vector<std::wstring> wide = {
      L"",
      L"ascii only",
      L"\u00e9\U0001F600\U0001F600x\U0001F600",
      L"lone \xD800 high, lone \xDC00 low, \xDC00\xD800 backwards",
      std::wstring(L"before\0after", 12),
  };
  for (const std::wstring& text : wide) {
    const std::string whole = WstringToCstring(text);
    for (size_t piece = 2; piece <= 24; ++piece) {
      EXPECT_EQ(WstringToCstringInPieces(text, piece), whole) << whole << " in " << piece;
    }
  }
}

// ---- The strict rule of the tools ----

class StrictConversionTest : public ::testing::TestWithParam<Utf8Case> {};

// Runs both directions on the same pair, so what one produces the other takes back without loss.
TEST_P(StrictConversionTest, ConvertsBothWays) {
  std::wstring wide = L"old";
  EXPECT_TRUE(StrictUtf8ToWide(GetParam().utf8, &wide));
  EXPECT_EQ(wide, GetParam().wide);
  std::string utf8 = "old";
  EXPECT_TRUE(StrictWideToUtf8(GetParam().wide, &utf8));
  EXPECT_EQ(utf8, GetParam().utf8);
}

// The embedded NUL is kept here with the text behind it, where CstringToWstring and
// WstringToCstring stop at it.
INSTANTIATE_TEST_SUITE_P(
    Inputs, StrictConversionTest,
    ::testing::Values(Utf8Case{"Empty", "", L""},
                      Utf8Case{"TwoThreeAndFourBytes", "\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80",
                               L"\u00e9\u4e2d\U0001F600"},
                      Utf8Case{"KeepsEmbeddedNul", std::string("ab\0cd", 5),
                               std::wstring(L"ab\0cd", 5)}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

TEST(StrictConversion, MalformedInputIsRefusedAndLeavesNothing) {
  // The inputs are a byte that UTF-8 does not use, the three-byte form of the surrogate U+D800,
  // which UTF-8 forbids, and a two-byte sequence cut after its first byte.
  for (const std::string& utf8 :
       {std::string("a\xff"), std::string("\xed\xa0\x80"), std::string("a\xc3")}) {
    std::wstring wide = L"old";
    EXPECT_FALSE(StrictUtf8ToWide(utf8, &wide));
    // Neither the old text nor the valid "a" before the bad byte may remain.
    EXPECT_EQ(wide, L"");
  }
  // A high surrogate with nothing after it, and a low one that follows an ordinary letter: neither
  // is half of a pair.
  for (const std::wstring& wide : {std::wstring(1, static_cast<wchar_t>(0xD800)),
                                   std::wstring(L"a") + static_cast<wchar_t>(0xDC00)}) {
    std::string utf8 = "old";
    EXPECT_FALSE(StrictWideToUtf8(wide, &utf8));
    EXPECT_EQ(utf8, "");
  }
}

}  // namespace
}  // namespace mintu_util
