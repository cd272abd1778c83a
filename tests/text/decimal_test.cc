// Decimal digits: unsigned and signed, either string width.
#include "src/main/cpp/text/decimal.h"

#include <cstdint>
#include <string>

#include "gtest/gtest.h"

namespace zorvu::text {
namespace {

// Checks that numbers turn into decimal text at the limits of their types, through the appending
// functions and the ones that return a new string. Each table row runs once per string width
// against the same expected digits.
TEST(AppendDecimal, Table) {
  struct Case {
    uint64_t value;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},
      {9, "9"},
      {10, "10"},
      {7000, "7000"},
      {4294967295u, "4294967295"},
      {UINT64_MAX, "18446744073709551615"},
  };
  for (const Case& c : cases) {
    // The prefix shows that digits are added behind what the string already holds.
    std::string narrow = "n=";
    std::wstring wide = L"n=";
    AppendDecimal(c.value, &narrow);
    AppendDecimal(c.value, &wide);
    EXPECT_EQ(narrow, std::string("n=") + c.text);
    // Digits are ASCII, so widening char by char gives the right wide text.
    EXPECT_EQ(wide, L"n=" + std::wstring(c.text, c.text + std::char_traits<char>::length(c.text)));
  }
}

TEST(AppendSignedDecimal, Table) {
  struct Case {
    int64_t value;
    const char* text;
  };
  // INT64_MIN is the critical row: its magnitude, 9223372036854775808, does not fit in int64_t, so
  // plain negation would overflow.
  const Case cases[] = {
      {0, "0"},
      {7000, "7000"},
      {-1, "-1"},
      {-1073741819, "-1073741819"},
      {INT32_MIN, "-2147483648"},
      {INT64_MAX, "9223372036854775807"},
      {INT64_MIN, "-9223372036854775808"},
  };
  for (const Case& c : cases) {
    std::string narrow;
    std::wstring wide;
    AppendSignedDecimal(c.value, &narrow);
    AppendSignedDecimal(c.value, &wide);
    EXPECT_EQ(narrow, c.text);
    EXPECT_EQ(wide, std::wstring(c.text, c.text + std::char_traits<char>::length(c.text)));
  }
}

TEST(DecimalText, BothWidths) {
  EXPECT_EQ(DecimalText(4294967295u), "4294967295");
  // The template argument picks the string type; without one the result is narrow.
  EXPECT_EQ(DecimalText<std::wstring>(42), L"42");
  EXPECT_EQ(SignedDecimalText(-42), "-42");
  EXPECT_EQ(SignedDecimalText<std::wstring>(-42), L"-42");
}

}  // namespace
}  // namespace zorvu::text
