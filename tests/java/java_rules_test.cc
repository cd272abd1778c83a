// The Java launcher's small text rules: list and flag splitting, integer
// reading and flag prefixes.
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "launcher/plan/java_launcher.h"

namespace zorvu::launcher {
namespace {

using Pieces = std::vector<std::wstring>;

// Tables of inputs and expected results drive four text functions: SplitList, SplitFlags,
// ParseDecimalInt32 and MatchFlagPrefix. The two splitters are judged by the pieces they return.
// The other two return a bool and write through a pointer, so their rows hold an optional: nullopt
// expects false and a variable that keeps what it held before the call. The checks are EXPECTs
// that print the input, so one bad row does not hide the next.
struct SplitCase {
  std::wstring value;
  wchar_t separator;
  Pieces pieces;
};

// A separator ends a piece, even an empty one, and the end of the text ends a last piece only if
// it has characters. So "a;;b;" has three separators and three pieces, the middle one empty.
// Quotes have no meaning here.
TEST(SplitListTest, EverySeparatorEndsAPieceButTheLastAddsNone) {
  const SplitCase cases[] = {
      {L"", L';', {}},
      {L"a", L';', {L"a"}},
      {L"a;", L';', {L"a"}},
      {L"a;b", L';', {L"a", L"b"}},
      {L";a", L';', {L"", L"a"}},
      {L";", L';', {L""}},
      {L";;", L';', {L"", L""}},
      {L"a;;b;", L';', {L"a", L"", L"b"}},
      {L"-Xa  -Xb ", L' ', {L"-Xa", L"", L"-Xb"}},
      {L"\t-Xa\t\t\"q\" x\t", L'\t', {L"", L"-Xa", L"", L"\"q\" x"}},
      {L"a;b", L' ', {L"a;b"}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(SplitList(c.value, c.separator), c.pieces)
        << "value [" << ::testing::PrintToString(c.value) << "]";
  }
}

// Only the given separator cuts: split at tabs, "-Xa b" keeps its blank. A piece of quotes is not
// empty, so it stays.
TEST(SplitFlagsTest, KeepsOnlyTheNonEmptyPieces) {
  const SplitCase cases[] = {
      {L"", L' ', {}},
      {L" ", L' ', {}},
      {L"  ", L' ', {}},
      {L" -Xmx64m", L' ', {L"-Xmx64m"}},
      {L"-Xa  -Xb ", L' ', {L"-Xa", L"-Xb"}},
      {L"\t-Xa b\t\t\"\" x\t", L'\t', {L"-Xa b", L"\"\" x"}},
      {L"-Xa\t-Xb", L' ', {L"-Xa\t-Xb"}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(SplitFlags(c.value, c.separator), c.pieces)
        << "value [" << ::testing::PrintToString(c.value) << "]";
  }
}

struct IntCase {
  std::wstring text;
  std::optional<int32_t> value;  // nullopt: rejected
};

// Leading whitespace and one sign are allowed, then at least one digit must follow; reading stops
// at the first other character, so "9.0.1" gives 9. The limit is on the value, not the digit
// count, and 2147483648 is refused rather than clamped.
TEST(ParseDecimalInt32Test, ReadsLikeStrtolWithinTheSigned32BitRange) {
  const IntCase cases[] = {
      {L"7000", 7000},
      {L"0", 0},
      {L"-1", -1},
      {L"+9", 9},
      {L" \t\n\v\f\r9", 9},
      {L"12abc", 12},
      {L"9.0.1", 9},
      {L"1.8", 1},
      {L"0000000000000000000042", 42},
      {L"2147483647", INT32_MAX},
      {L"-2147483648", INT32_MIN},
      {L"", std::nullopt},
      {L" ", std::nullopt},
      {L"abc", std::nullopt},
      {L"+", std::nullopt},
      {L"-", std::nullopt},
      {L"+-1", std::nullopt},
      {L"- 1", std::nullopt},
      {L"x1", std::nullopt},
      {L"2147483648", std::nullopt},
      {L"-2147483649", std::nullopt},
      {L"99999999999999999999999", std::nullopt},
  };
  for (const IntCase& c : cases) {
    // No row expects 12345, so a success that writes nothing shows up too.
    int32_t value = 12345;
    bool ok = ParseDecimalInt32(c.text, &value);
    EXPECT_EQ(ok, c.value.has_value()) << ::testing::PrintToString(c.text);
    if (c.value) {
      EXPECT_EQ(value, *c.value) << ::testing::PrintToString(c.text);
    } else {
      EXPECT_EQ(value, 12345) << "changed on failure: " << ::testing::PrintToString(c.text);
    }
  }
}

struct PrefixCase {
  std::wstring argument;
  std::wstring prefix;
  std::optional<std::wstring> value;  // nullopt: no match
};

// Quotes go only when the value both starts and ends with one and has at least two characters: a
// lone quote stays, and doubled quotes lose just the outer pair.
TEST(MatchFlagPrefixTest, MatchesCaseSensitivelyAndDropsOnePairOfQuotes) {
  const PrefixCase cases[] = {
      {L"--debug=5005", L"--debug=", L"5005"},
      {L"--debug=", L"--debug=", L""},
      {L"--main_advice=\"a b\"", L"--main_advice=", L"a b"},
      {L"--main_advice=\"\"", L"--main_advice=", L""},
      {L"--main_advice=\"", L"--main_advice=", L"\""},
      {L"--main_advice=\"a", L"--main_advice=", L"\"a"},
      {L"--main_advice=a\"", L"--main_advice=", L"a\""},
      {L"--main_advice=\"\"a\"\"", L"--main_advice=", L"\"a\""},
      {L"--main_advice= \"a\"", L"--main_advice=", L" \"a\""},
      {L"--debug", L"--debug=", std::nullopt},
      {L"--DEBUG=1", L"--debug=", std::nullopt},
      {L"x--debug=1", L"--debug=", std::nullopt},
      {L"", L"--debug=", std::nullopt},
  };
  for (const PrefixCase& c : cases) {
    std::wstring value = L"untouched";
    bool matched = MatchFlagPrefix(c.argument, c.prefix, &value);
    EXPECT_EQ(matched, c.value.has_value()) << ::testing::PrintToString(c.argument);
    EXPECT_EQ(value, c.value.value_or(L"untouched")) << ::testing::PrintToString(c.argument);
  }
}

}  // namespace
}  // namespace zorvu::launcher
