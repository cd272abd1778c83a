// The long-path prefix: the forms that count as one, and the rules that add it.
#include "src/main/cpp/util/long_path.h"

#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/test_support.h"

namespace mintu_util {
namespace {

using zorvu::testing::Utf8;

// A prefix is exactly four characters, spelled with backslashes and standing at the start. Forward
// slashes, a missing last character or a prefix further along do not count.
TEST(LongPathPrefixTest, RecognisesTheThreeForms) {
  const std::vector<std::pair<std::wstring, bool>> cases = {
      {L"\\\\?\\", true}, {L"\\\\.\\C:", true},  {L"\\??\\C:\\x", true}, {L"\\\\?", false},
      {L"\\\\?x", false}, {L"//?/", false},      {L"\\?\\\\", false},    {L"\\.\\\\", false},
      {L"", false},       {L"C:\\\\?\\", false},
  };
  for (const auto& [path, expected] : cases) {
    SCOPED_TRACE(Utf8(path));
    EXPECT_EQ(HasLongPathPrefix(path), expected);
    EXPECT_EQ(HasLongPathPrefix(path.c_str()), expected);
    // This compares addresses, not text: the result points into the caller's own string, four
    // characters on or at its start, and so lives only as long as that string.
    EXPECT_EQ(SkipLongPathPrefix(path.c_str()), path.c_str() + (expected ? 4 : 0));
  }
}

// MAX_PATH is 260 including the terminator, so 259 characters still fit and 260 do not. A path
// that has one of the three prefixes stays as it is, whatever its length.
TEST(PrefixLongPathWTest, PrefixesFrom260CharactersOnce) {
  const std::wstring base = L"C:\\" + std::wstring(300, L'a');
  struct Case {
    std::wstring path;
    std::wstring expected;
  };
  const std::vector<Case> cases = {
      {base.substr(0, 259), base.substr(0, 259)},
      {base.substr(0, 260), L"\\\\?\\" + base.substr(0, 260)},
      {L"\\\\?\\" + base, L"\\\\?\\" + base},
      {L"\\\\.\\" + base, L"\\\\.\\" + base},
      {L"\\??\\" + base, L"\\??\\" + base},
      {L"", L""},
  };
  for (const Case& c : cases) {
    std::wstring path = c.path;
    PrefixLongPathW(&path);
    EXPECT_EQ(path, c.expected) << c.path.size() << " characters";
  }
}

// Narrower than HasLongPathPrefix: the other two prefixes count there but not here.
TEST(HasFileNamespacePrefixTest, OnlyTheQuestionMarkForm) {
  const std::vector<std::pair<std::wstring, bool>> cases = {
      {L"\\\\?\\C:\\x", true}, {L"\\\\?\\", true}, {L"\\\\.\\C:\\x", false},
      {L"\\??\\C:\\x", false}, {L"\\\\?", false},  {L"", false},
      {L"C:\\x", false},
  };
  for (const auto& [path, expected] : cases) {
    SCOPED_TRACE(Utf8(path));
    EXPECT_EQ(HasFileNamespacePrefix(path), expected);
  }
}

// Unlike PrefixLongPathW this has no length threshold, so even the empty path gets the prefix.
TEST(WidenPathTest, AddsTheQuestionMarkFormUnlessAnyFormIsThere) {
  struct Case {
    std::wstring path;
    std::wstring expected;
  };
  const std::vector<Case> cases = {
      {L"C:\\a", L"\\\\?\\C:\\a"},
      {L"", L"\\\\?\\"},
      {L"NUL", L"\\\\?\\NUL"},  // here a name like any other
      {L"\\\\?\\C:\\a", L"\\\\?\\C:\\a"},
      {L"\\\\.\\C:\\a", L"\\\\.\\C:\\a"},
      {L"\\??\\C:\\a", L"\\??\\C:\\a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.path));
    EXPECT_EQ(WidenPath(c.path), c.expected);
  }
}

}  // namespace
}  // namespace mintu_util
