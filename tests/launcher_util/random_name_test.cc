// Random names: length and alphabet, the unbiased reduction, the spread of
// real draws and the report when the system's source fails.
#include "launcher/util/random_name.h"

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "launcher/util/error_reporting.h"
#include "launcher/util/random_name_internal.h"
#include "tests/support/test_support.h"

namespace zorvu::launcher {
namespace {

using zorvu::testing::kChildCaseReturned;
using zorvu::testing::ProcessResult;
using zorvu::testing::RunChildCase;

// The position of a character is its index, so the order matters: 0 is A, 26 is a, 52 is 0 and 61
// is 9.
const std::wstring kAlphabet = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Plays a fixed list of 32-bit values and counts how many were taken.
struct ScriptedSource {
  std::vector<uint32_t> values;
  size_t taken = 0;
  // at() throws once the list is used up, so a draw too many fails the test and cannot read past
  // the end.
  uint32_t operator()() { return values.at(taken++); }
};

// The two values r with 62 * r == (index << 32) + low, found by division
// rather than by the product the code under test computes.
struct Solution {
  uint32_t value;
  uint32_t index;
};

std::vector<Solution> ValuesWithLowHalf(uint32_t low) {
  std::vector<Solution> solutions;
  // The high half of 62 * r is at most 61 for a 32-bit r, so trying 62 candidates finds every
  // solution.
  for (uint64_t high = 0; high < 62; ++high) {
    const uint64_t product = (high << 32) | low;
    // Only a multiple of 62 can come from a whole r; the quotient is that r and the high half is
    // the index it must map to.
    if (product % 62 == 0) {
      solutions.push_back({static_cast<uint32_t>(product / 62), static_cast<uint32_t>(high)});
    }
  }
  return solutions;
}

// The smallest r whose index is i and which is not rejected.
uint32_t ValueForIndex(uint32_t i) {
  // Divides (i << 32) + 4 by 62 and rounds up; adding 61 does the rounding. For i = 0 this is 65 /
  // 62 = 1, and for i = 1 it is 69273667, or 0x04210843, the value FirstOfIndexOne uses below.
  return static_cast<uint32_t>(((uint64_t{i} << 32) + 4 + 61) / 62);
}

TEST(RandomName, ZeroLengthIsEmpty) {
  Status failure;
  EXPECT_EQ(MakeRandomName(0, &failure), L"");
  EXPECT_FALSE(failure);
}

TEST(RandomName, ZeroLengthDrawsNothing) {
  ScriptedSource source;
  EXPECT_EQ(internal::MakeNameFrom(0, source), L"");
  EXPECT_EQ(source.taken, 0u);
}

TEST(RandomName, IndexesMapToTheAlphabetInOrder) {
  ScriptedSource source;
  for (uint32_t i = 0; i < 62; ++i) source.values.push_back(ValueForIndex(i));
  EXPECT_EQ(internal::MakeNameFrom(62, source), kAlphabet);
  // One draw for each character shows that none of the chosen values was rejected.
  EXPECT_EQ(source.taken, 62u);
}

TEST(RandomName, RejectsExactlyTheValuesThatWouldBias) {
  // 2^32 mod 62 is 4; 62 * r is even, so its low half below 4 is 0 or 2.
  std::vector<uint32_t> rejected;
  // 62 * r = (h << 32) + low needs 4h + low to be a multiple of 62. Low 0 gives h = 0 and 31, low
  // 2 gives h = 15 and 46, which makes the four values expected below.
  for (uint32_t low : {0u, 2u}) {
    for (const Solution& s : ValuesWithLowHalf(low)) rejected.push_back(s.value);
  }
  ASSERT_EQ(rejected.size(), 4u);
  EXPECT_EQ(rejected[0], 0u);
  EXPECT_EQ(rejected[1], 0x80000000u);

  ScriptedSource source{rejected};
  // An acceptable value at the end lets the redraw loop finish; four rejections and this one make
  // the five draws counted below.
  source.values.push_back(0xFFFFFFFFu);
  EXPECT_EQ(internal::DrawAlphabetIndex(source), 61u);
  EXPECT_EQ(source.taken, 5u);
}

struct ReductionCase {
  const char* name;
  uint32_t value;
  uint32_t index;
};
void PrintTo(const ReductionCase& c, std::ostream* os) { *os << c.name; }

class RandomNameReduction : public ::testing::TestWithParam<ReductionCase> {};

TEST_P(RandomNameReduction, TakesTheUpperHalfOfTheProduct) {
  // The inner braces make a list holding this one value, so a wrongful rejection would run the
  // source dry and throw.
  ScriptedSource source{{GetParam().value}};
  EXPECT_EQ(internal::DrawAlphabetIndex(source), GetParam().index);
  EXPECT_EQ(source.taken, 1u);
}

// The rows sit on both sides of a step. 62 * 0x04210842 is 4294967292, just under 2^32, so the
// index is 0; one more crosses it and gives 1. Likewise 62 * 0x80000001 is 31 * 2^32 + 62, hence
// 31.
INSTANTIATE_TEST_SUITE_P(Cases, RandomNameReduction,
                         ::testing::Values(ReductionCase{"One", 1, 0},
                                           ReductionCase{"LastOfIndexZero", 0x04210842u, 0},
                                           ReductionCase{"FirstOfIndexOne", 0x04210843u, 1},
                                           ReductionCase{"Half", 0x7FFFFFFFu, 30},
                                           ReductionCase{"AboveHalf", 0x80000001u, 31},
                                           ReductionCase{"Largest", 0xFFFFFFFFu, 61}),
                         [](const ::testing::TestParamInfo<ReductionCase>& info) {
                           return std::string(info.param.name);
                         });

// Four is the first low half that must be accepted; rejecting it too would take values away from
// two indexes, 30 and 61, and bring the bias back.
TEST(RandomName, LowHalfOfFourIsKept) {
  const std::vector<Solution> kept = ValuesWithLowHalf(4);
  ASSERT_EQ(kept.size(), 2u);
  for (const Solution& solution : kept) {
    ScriptedSource source{{solution.value}};
    EXPECT_EQ(internal::DrawAlphabetIndex(source), solution.index) << solution.value;
    EXPECT_EQ(source.taken, 1u);
  }
}

TEST(RandomName, TenCharactersFromTheAlphabet) {
  Status failure;
  const std::wstring name = MakeRandomName(10, &failure);
  EXPECT_FALSE(failure);
  ASSERT_EQ(name.size(), 10u);
  // The cast makes a failure print the character's code, which stays readable for a character
  // outside the alphabet.
  for (wchar_t c : name) EXPECT_NE(kAlphabet.find(c), std::wstring::npos) << int{c};
}

TEST(RandomName, EveryCharacterOccursAtEveryPosition) {
  constexpr int kNames = 20000;
  constexpr size_t kLength = 10;
  std::vector<std::map<wchar_t, int>> per_position(kLength);
  std::map<wchar_t, int> overall;
  Status failure;
  for (int n = 0; n < kNames; ++n) {
    const std::wstring name = MakeRandomName(kLength, &failure);
    // Stops at the first short name, since the loop below indexes kLength characters.
    ASSERT_EQ(name.size(), kLength);
    for (size_t i = 0; i < kLength; ++i) {
      ++per_position[i][name[i]];
      ++overall[name[i]];
    }
  }
  // Each of the 62 is expected 3226 times overall (standard deviation about
  // 56) and 323 times per position; the bounds are loose on purpose.
  ASSERT_EQ(overall.size(), 62u);
  for (const auto& [c, count] : overall) {
    EXPECT_NE(kAlphabet.find(c), std::wstring::npos) << int{c};
    // 2500 lies about 13 standard deviations below the expected count, so a sound source will
    // practically never fail here by chance.
    EXPECT_GT(count, 2500) << "character " << static_cast<char>(c);
    EXPECT_LT(count, 4000) << "character " << static_cast<char>(c);
  }
  // With about 323 occurrences expected, a character missing from a position points to a fault and
  // not to bad luck.
  for (size_t i = 0; i < kLength; ++i) EXPECT_EQ(per_position[i].size(), 62u) << "position " << i;
}

CHILD_CASE(PrintRandomName) {
  Status failure;
  PrintToStdout(L"%ls", MakeRandomName(10, &failure).c_str());
}

// A generator seeded the same way in every process would give equal names here. With 62^10
// possible names, a chance match is negligible.
TEST(RandomName, TwoProcessesDrawDifferentNames) {
  const ProcessResult first = RunChildCase("PrintRandomName");
  const ProcessResult second = RunChildCase("PrintRandomName");
  EXPECT_EQ(first.exit_code, kChildCaseReturned);
  EXPECT_EQ(second.exit_code, kChildCaseReturned);
  // The child does not report a failure itself, but a failed draw gives an empty name and is
  // caught by this length.
  EXPECT_EQ(first.out.size(), 10u);
  EXPECT_EQ(second.out.size(), 10u);
  EXPECT_NE(first.out, second.out);
}

bool FailingSource(uint32_t*, std::string* reason) {
  *reason = "entropy source unavailable";
  return false;
}

// Gives three values, then fails: a failure in the middle of a name stops
// it as well, without a partial name.
bool FailingAfterThree(uint32_t* value, std::string* reason) {
  // The count lasts as long as the process, so this source can serve only one name; a second use
  // would fail at once.
  static int calls = 0;
  // 0xFFFFFFFF is accepted as index 61, so three characters already exist when the fourth draw
  // fails.
  if (++calls <= 3) {
    *value = 0xFFFFFFFFu;
    return true;
  }
  *reason = "rand_s failed with error 22";
  return false;
}

TEST(RandomName, FailingSourceGivesNoNameAndTheReason) {
  Status failure;
  EXPECT_EQ(internal::MakeNameWith(10, FailingSource, &failure), L"");
  ASSERT_TRUE(failure);
  // The source's own reason is passed on after a fixed opening, so the cause reaches the user.
  EXPECT_EQ(failure->message, L"Failed to draw a random name: entropy source unavailable");
  EXPECT_EQ(failure->exit_code, 1u);

  Status midway;
  // The three characters drawn before the failure must be dropped: a shorter name would look valid
  // to the caller.
  EXPECT_EQ(internal::MakeNameWith(10, FailingAfterThree, &midway), L"");
  ASSERT_TRUE(midway);
  EXPECT_EQ(midway->message, L"Failed to draw a random name: rand_s failed with error 22");
}

}  // namespace
}  // namespace zorvu::launcher
