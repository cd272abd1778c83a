// The strict path check and the long-path prefix: pure string rules.
#include <cwctype>
#include <string>

#include "gtest/gtest.h"
#include "src/main/native/windows/file.h"

namespace zorvu::windows {
namespace {

struct PathCase {
  const wchar_t* path;
  bool expected;
};

TEST(PathCheckTest, IsNormalizedAbsolutePath) {
  const PathCase cases[] = {
      {L"C:\\a\\b", true},
      {L"C:\\", true},
      {L"z:\\x y\\z", true},
      {L"c:\\a\\.b", true},
      {L"c:\\a\\..b", true},
      {L"c:\\a.\\b..", true},
      {L"\\\\?\\C:\\a", true},
      {L"\\??\\C:\\a", true},
      {L"\\\\?\\C:\\", true},
      // Only the first three characters make a null-device name.
      {L"nul", true},
      {L"NUL", true},
      {L"nUl", true},
      {L"NULL", true},
      {L"nul.txt", true},
      {L"Nullify", true},
      {L"NUL/a\\..", true},
      {L"", false},
      {L"NU", false},
      {L"C:", false},
      {L"C:a", false},
      {L"C:/a", false},
      {L"C:\\a/b", false},
      {L"\\a", false},
      {L"a\\b", false},
      {L"1:\\a", false},
      {L"\\\\?\\", false},
      {L"\\\\?\\C:", false},
      {L"\\\\?\\1:\\a", false},
      {L"\\\\server\\share\\a", false},
      {L"C:\\a\\.", false},
      {L"C:\\a\\..", false},
      {L"C:\\a\\.\\b", false},
      {L"C:\\a\\..\\b", false},
      {L"C:\\.\\a\\..", false},
      {L"\\\\?\\C:\\a\\..\\b", false},
      // The prefix itself contains "\.\".
      {L"\\\\.\\C:\\a", false},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(IsNormalizedAbsolutePath(c.path), c.expected) << "path: " << c.path;
  }
}

// The strict check's drive letter is the C library's wide letter test.
TEST(PathCheckTest, DriveLetterIsTheCLibrarysLetter) {
  const wchar_t letter = static_cast<wchar_t>(0xC4);  // Ä
  EXPECT_EQ(IsNormalizedAbsolutePath(std::wstring(1, letter) + L":\\a"),
            std::iswalpha(letter) != 0);
  EXPECT_FALSE(IsNormalizedAbsolutePath(L"1:\\a"));
}

TEST(PathCheckTest, WithLongPathPrefix) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"C:\\a", L"\\\\?\\C:\\a"},
      {L"C:\\", L"\\\\?\\C:\\"},
      {L"", L""},
      {L"NUL", L"NUL"},
      {L"nul.txt", L"nul.txt"},
      {L"Nullify", L"Nullify"},
      {L"\\\\?\\C:\\a", L"\\\\?\\C:\\a"},
      {L"\\??\\C:\\a", L"\\??\\C:\\a"},
      {L"\\\\.\\C:\\a", L"\\\\.\\C:\\a"},
      // No check here: whatever is not prefixed yet gets the prefix.
      {L"a\\b", L"\\\\?\\a\\b"},
      {L"\\\\?", L"\\\\?\\\\\\?"},
  };
  for (const auto& [path, expected] : cases) {
    EXPECT_EQ(WithLongPathPrefix(path), expected) << "path: " << path;
  }
}

}  // namespace
}  // namespace zorvu::windows
