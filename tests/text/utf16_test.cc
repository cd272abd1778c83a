// Surrogates: pairs become one code point, a lone one is U+FFFD or reported.
#include "src/main/cpp/text/utf16.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace zorvu::text {
namespace {

// Decodes UTF-16 unit by unit and compares both the code points and the unpaired-surrogate report
// with a table. Units builds the input from plain numbers, because a lone surrogate cannot be
// written as a universal character name in a literal. Each row becomes a test of its own.
std::wstring Units(std::initializer_list<unsigned> units) {
  std::wstring text;
  for (unsigned u : units) text.push_back(static_cast<wchar_t>(u));
  return text;
}

struct Utf16Case {
  const char* name;
  std::wstring text;
  std::vector<char32_t> code_points;
  bool has_unpaired;
};

class Utf16Test : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16Test, CodePointsAndPairing) {
  const Utf16Case& c = GetParam();
  std::vector<char32_t> code_points;
  // NextCodePoint moves the index itself, by two units for a pair and one otherwise, so the loop
  // has no increment. D834 DD1E gives 0x10000 + (0x34 << 10) + 0x11E = 0x1D11E.
  for (size_t at = 0; at < c.text.size();) code_points.push_back(NextCodePoint(c.text, &at));
  EXPECT_EQ(code_points, c.code_points);
  EXPECT_EQ(HasUnpairedSurrogate(c.text), c.has_unpaired);
}

// The row's name becomes part of the test name, so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf16Test,
    ::testing::Values(
        Utf16Case{"Empty", L"", {}, false}, Utf16Case{"Ascii", L"ab", {'a', 'b'}, false},
        Utf16Case{"BelowSurrogates", Units({0xD7FF}), {0xD7FF}, false},
        Utf16Case{"AboveSurrogates", Units({0xE000, 0xFFFD}), {0xE000, 0xFFFD}, false},
        Utf16Case{"Pair", Units({0xD834, 0xDD1E}), {0x1D11E}, false},
        Utf16Case{"HighestPair", Units({0xDBFF, 0xDFFF}), {0x10FFFF}, false},
        Utf16Case{"LoneHigh", Units({'a', 0xD834, 'b'}), {'a', 0xFFFD, 'b'}, true},
        Utf16Case{"LoneLow", Units({'a', 0xDD1E}), {'a', 0xFFFD}, true},
        Utf16Case{"HighAtEnd", Units({0xDBFF}), {0xFFFD}, true},
        Utf16Case{"LowThenHigh", Units({0xDC00, 0xD800}), {0xFFFD, 0xFFFD}, true},
        Utf16Case{"TwoHighsThenLow", Units({0xD834, 0xD834, 0xDD1E}), {0xFFFD, 0x1D11E}, true}),
    [](const ::testing::TestParamInfo<Utf16Case>& info) { return info.param.name; });

}  // namespace
}  // namespace zorvu::text
