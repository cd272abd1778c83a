// UTF-8 <-> UTF-16 conversion, and the fatal ends of the conversions.
#include "src/main/cpp/util/strings.h"

#include <ostream>
#include <string>

#include "gtest/gtest.h"
#include "src/main/cpp/util/strings_internal.h"
#include "tests/support/test_support.h"

namespace mintu_util {
namespace {

using zorvu::testing::ProcessResult;
using zorvu::testing::RunChildCase;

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

// The function that returns its result and the one that reports success must agree on the same
// input.
TEST_P(WstringToCstringTest, Converts) {
  EXPECT_EQ(WstringToCstring(GetParam().wide), GetParam().utf8);
  // Starts with text in it, to show that the output is replaced and not appended to.
  std::string out = "old";
  uint32_t error = 12345;
  EXPECT_TRUE(TryWstringToCstring(GetParam().wide, &out, &error));
  EXPECT_EQ(out, GetParam().utf8);
  // The error pointer may be null.
  EXPECT_TRUE(TryWstringToCstring(GetParam().wide, &out, nullptr));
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

// The failure functions are called directly with a chosen error, so the message can be tested
// without input that makes a conversion fail. They end the process, hence the children.
CHILD_CASE(CstringConversionFails1113) { ExitOnCstringConversionFailure("bad\xff input", 1113); }
// An error above 0x7FFFFFFF shows whether the decimal is printed as signed: 0xC0000005 minus 2^32
// is -1073741819.
CHILD_CASE(CstringConversionFailsNegative) { ExitOnCstringConversionFailure("x", 0xC0000005u); }
CHILD_CASE(WstringConversionFails87) { ExitOnWstringConversionFailure(L"bad input", 87); }
// Pairs the largest error value with an empty input, which must still be printed as two quotes.
CHILD_CASE(WstringConversionFailsNegative) { ExitOnWstringConversionFailure(L"", 0xFFFFFFFFu); }
// The input is a C string to the message: it ends at its first NUL.
CHILD_CASE(CstringConversionFailsWithNul) {
  // The explicit length of 5 puts the NUL and "cd" into the string; without it the input would be
  // just "ab".
  ExitOnCstringConversionFailure(std::string("ab\0cd", 5), 1113);
}
// The C runtime's "C" locale writes Latin-1 as single bytes and stops the
// text at the first character beyond it.
CHILD_CASE(WstringConversionFailsBeyondLatin1) {
  // The o with its dots is U+00F6 and comes out as the byte f6. The text stops at U+4E2D, so the
  // "x" after it is lost too, but the closing quote and the line end still follow.
  ExitOnWstringConversionFailure(L"J\u00f6rg\u4e2dx", 87);
}

struct FailureCase {
  // Used twice, as the case that the child looks up and as the test's name, so it must be spelled
  // exactly like the CHILD_CASE above.
  const char* child_case;
  std::string expected_err;
};

// The parameter's name, so that the listed test names stay the same between builds.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.child_case; }

class ConversionFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ConversionFailureTest, PrintsOneLineAndExitsWith37) {
  ProcessResult r = RunChildCase(GetParam().child_case);
  // Comparing the whole stream also proves that nothing else was written.
  EXPECT_EQ(r.err, GetParam().expected_err);
  EXPECT_EQ(r.exit_code, 37u);
}

// The error appears as a signed decimal and as eight hex digits padded with zeros, so 1113 reads
// 0x00000459. The bad byte ff in the first input passes through to the message unchanged.
INSTANTIATE_TEST_SUITE_P(
    Messages, ConversionFailureTest,
    ::testing::Values(
        FailureCase{"CstringConversionFails1113",
                    "CstringToWstring: failed with error 1113 (0x00000459), invalid input "
                    "\"bad\xff input\"\r\n"},
        FailureCase{"CstringConversionFailsNegative",
                    "CstringToWstring: failed with error -1073741819 (0xc0000005), invalid input "
                    "\"x\"\r\n"},
        FailureCase{"WstringConversionFails87",
                    "WstringToCstring: failed with error 87 (0x00000057), invalid input "
                    "\"bad input\"\r\n"},
        FailureCase{"WstringConversionFailsNegative",
                    "WstringToCstring: failed with error -1 (0xffffffff), invalid input "
                    "\"\"\r\n"},
        FailureCase{"CstringConversionFailsWithNul",
                    "CstringToWstring: failed with error 1113 (0x00000459), invalid input "
                    "\"ab\"\r\n"},
        FailureCase{"WstringConversionFailsBeyondLatin1",
                    "WstringToCstring: failed with error 87 (0x00000057), invalid input "
                    "\"J\xf6rg\"\r\n"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) {
      return std::string(info.param.child_case);
    });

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
