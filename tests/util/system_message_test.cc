// The one FormatMessage call of each width: the system's text exactly as it
// comes, or the failed call's own error.
#include "src/main/cpp/util/system_message.h"

#include <windows.h>

#include <string>

#include "gtest/gtest.h"
#include "tests/support/test_support.h"

namespace mintu_util {
namespace {

using zorvu::testing::SystemText;

// Bit 29 is set, which Windows keeps for application-defined codes, so the system has no message
// under this number.
constexpr uint32_t kNoSuchMessage = 0x20001234;

TEST(SystemMessageTest, NarrowTextIsTheSystemsOwn) {
  // The user's default language and 0 must both lead to the same text.
  for (uint32_t language : {kUserDefaultLanguage, 0u}) {
    std::string text;
    uint32_t format_error = 1;
    ASSERT_TRUE(SystemMessageA(ERROR_FILE_NOT_FOUND, language, &text, &format_error));
    EXPECT_EQ(text, SystemText(ERROR_FILE_NOT_FOUND));
    // A text shorter than two characters would make substr throw, which also fails the test.
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  }
}

TEST(SystemMessageTest, WideTextEndsWithTheSystemsLineBreak) {
  std::wstring text;
  uint32_t format_error = 1;
  ASSERT_TRUE(SystemMessageW(ERROR_FILE_NOT_FOUND, kUserDefaultLanguage, &text, &format_error));
  EXPECT_EQ(text.substr(text.size() - 2), L"\r\n");
}

TEST(SystemMessageTest, NoTextGivesTheFailedCallsError) {
  // The strings start non-empty and the errors start at 0, so the checks below show both that a
  // failed call leaves the text alone and that it writes the error.
  std::string narrow = "old";
  std::wstring wide = L"old";
  uint32_t narrow_error = 0;
  uint32_t wide_error = 0;
  EXPECT_FALSE(SystemMessageA(kNoSuchMessage, kUserDefaultLanguage, &narrow, &narrow_error));
  EXPECT_FALSE(SystemMessageW(kNoSuchMessage, kUserDefaultLanguage, &wide, &wide_error));
  EXPECT_EQ(narrow, "old");
  EXPECT_EQ(wide, L"old");
  EXPECT_EQ(narrow_error, static_cast<uint32_t>(ERROR_MR_MID_NOT_FOUND));
  EXPECT_EQ(wide_error, static_cast<uint32_t>(ERROR_MR_MID_NOT_FOUND));
}

TEST(DescribeErrorCodeATest, TextOrFallback) {
  EXPECT_EQ(DescribeErrorCodeA(ERROR_FILE_NOT_FOUND), "(error: 2): " + SystemText(2));
  // A small code is shown in decimal, this one in hexadecimal. 0x13d is 317,
  // ERROR_MR_MID_NOT_FOUND, the same error the test above expects.
  EXPECT_EQ(DescribeErrorCodeA(kNoSuchMessage),
            "(error: 0x20001234): <FormatMessageA failed: 0x13d>");
}

}  // namespace
}  // namespace mintu_util
