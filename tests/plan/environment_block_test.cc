// The child's environment block as a table: the launcher's own block and the
// plan's changes in, the block CreateProcessW is given out.
#include "launcher/rules/environment_block.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace zorvu::launcher {
namespace {

using Entries = std::vector<std::wstring>;

// A block from its entries: each ended by a NUL, then one more.
std::wstring Block(const Entries& entries) {
  // A single entry A=1 becomes A=1, NUL, NUL: the first NUL ends the entry and the second ends the
  // block.
  std::wstring block;
  for (const std::wstring& entry : entries) {
    block += entry;
    block.push_back(L'\0');
  }
  // With no entries the loop adds nothing, so this extra NUL makes the empty block two NULs long
  // instead of one.
  if (entries.empty()) block.push_back(L'\0');
  block.push_back(L'\0');
  return block;
}

// The entries in current go in exactly as listed, so a case can supply an unsorted block, while
// expected also fixes the order of the result.
struct BlockCase {
  const char* name;
  Entries current;
  std::vector<EnvironmentChange> changes;
  Entries expected;
};

TEST(EnvironmentBlockTest, TheCurrentBlockWithTheChangesSortedAsWindowsSortsIt) {
  const BlockCase cases[] = {
      {"NoChangeKeepsASortedBlock",
       {L"=C:=C:\\w", L"A=1", L"b=2"},
       {},
       {L"=C:=C:\\w", L"A=1", L"b=2"}},
      {"AdditionGoesInItsPlace",
       {L"ALPHA=1", L"OMEGA=2"},
       {{L"MIDDLE", L"m"}},
       {L"ALPHA=1", L"MIDDLE=m", L"OMEGA=2"}},
      {"ReplacementWhateverTheCase",
       {L"HOME=h", L"Path=C:\\old", L"TEMP=t"},
       {{L"PATH", L"C:\\new;C:\\old"}},
       {L"HOME=h", L"PATH=C:\\new;C:\\old", L"TEMP=t"}},
      {"EveryEntryOfTheNameGoes",
       {L"path=1", L"PATH=2", L"X=3"},
       {{L"Path", L"new"}},
       {L"Path=new", L"X=3"}},
      {"TheLaterChangeWins",
       {L"A=1"},
       {{L"RUNFILES_DIR", L"first"}, {L"runfiles_dir", L"second"}},
       {L"A=1", L"runfiles_dir=second"}},
      {"EmptyValueIsSetToNothing", {L"A=1", L"Z=2"}, {{L"M", L""}}, {L"A=1", L"M=", L"Z=2"}},
      {"DriveEntriesStayAndAreNotTheirDrivesNames",
       {L"=C:=C:\\users", L"=D:=D:\\x", L"C:=not a drive entry"},
       {{L"C:", L"changed"}},
       {L"=C:=C:\\users", L"=D:=D:\\x", L"C:=changed"}},
      {"ValueWithEqualsSigns", {L"A=x=y"}, {{L"B", L"=b="}}, {L"A=x=y", L"B==b="}},
      // Upper-cased, '_' (0x5F) sorts after the letters; lower-cased it would
      // sort before them.
      {"UnderscoreAfterTheLetters",
       {},
       {{L"A_B", L"1"}, {L"AB", L"2"}, {L"Ab_", L"3"}, {L"a", L"4"}},
       {L"a=4", L"AB=2", L"Ab_=3", L"A_B=1"}},
      {"AnUnsortedBlockIsSortedStably",
       {L"b=1", L"A=2", L"B=3", L"=C:=C:\\"},
       {},
       {L"=C:=C:\\", L"A=2", L"b=1", L"B=3"}},
      {"EmptyBlockWithAChange", {}, {{L"RUNFILES_DIR", L"C:\\r"}}, {L"RUNFILES_DIR=C:\\r"}},
      {"NothingAtAll", {}, {}, {}},
  };
  for (const BlockCase& c : cases) {
    const std::wstring current = Block(c.current);
    // The function gets a bare pointer and has to find the end by the double NUL. Comparing whole
    // wstrings also counts the embedded and closing NULs, so one too many or too few fails the
    // case.
    EXPECT_EQ(EnvironmentBlock(current.c_str(), c.changes, &AsciiNameOrder), Block(c.expected))
        << c.name;
  }
}

// A null pointer counts as a block without entries, so the result holds just the change.
TEST(EnvironmentBlockTest, NoCurrentBlockIsAnEmptyOne) {
  EXPECT_EQ(EnvironmentBlock(nullptr, {{L"A", L"1"}}, &AsciiNameOrder), Block({L"A=1"}));
}

TEST(ChangedValueTest, TheLastChangeOfTheNameWhateverItsCase) {
  const std::vector<EnvironmentChange> changes = {
      {L"PATH", L"first"}, {L"JAVA_RUNFILES", L"j"}, {L"Path", L"second"}};
  const std::wstring* path = ChangedValue(changes, L"path", &AsciiNameOrder);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(*path, L"second");
  // PATH is a prefix of PATHEXT, yet the lookup gives null: names must match over their whole
  // length.
  EXPECT_EQ(ChangedValue(changes, L"PATHEXT", &AsciiNameOrder), nullptr);
  EXPECT_EQ(ChangedValue({}, L"PATH", &AsciiNameOrder), nullptr);
}

TEST(AsciiNameOrderTest, UpperCasedThenOrdinalThenShorterFirst) {
  const struct {
    const wchar_t* a;
    const wchar_t* b;
    int sign;
  } cases[] = {
      {L"Path", L"PATH", 0}, {L"a", L"B", -1},   {L"_", L"z", 1},      {L"=C:", L"A", -1},
      {L"AB", L"ABC", -1},   {L"abc", L"AB", 1}, {L"\u00e9", L"E", 1}, {L"", L"", 0},
  };
  for (const auto& c : cases) {
    const int got = AsciiNameOrder(c.a, std::char_traits<wchar_t>::length(c.a), c.b,
                                   std::char_traits<wchar_t>::length(c.b));
    // Just the sign of the result matters, so any positive number becomes 1 and any negative one
    // -1. For L"_" against L"z" the comparison is 0x5F with 'Z' (0x5A), which is positive.
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << ::testing::PrintToString(std::wstring(c.a)) << " "
                                             << ::testing::PrintToString(std::wstring(c.b));
  }
}

}  // namespace
}  // namespace zorvu::launcher
