// The two drive-letter rules agree on ASCII; beyond it the C library decides
// for one of them only.
#include "src/main/cpp/text/drive_letter.h"

#include <cwctype>
#include <string>

#include "gtest/gtest.h"

namespace zorvu::text {
namespace {

TEST(DriveLetter, BothRulesOnAscii) {
  for (wchar_t c : std::wstring(L"ACZacz")) {
    EXPECT_TRUE(IsDriveLetter(c)) << static_cast<int>(c);
    EXPECT_TRUE(IsAsciiDriveLetter(c)) << static_cast<int>(c);
  }
  for (wchar_t c : std::wstring(L"@[`{019:\\/. ")) {
    EXPECT_FALSE(IsDriveLetter(c)) << static_cast<int>(c);
    EXPECT_FALSE(IsAsciiDriveLetter(c)) << static_cast<int>(c);
  }
}

// Beyond ASCII only the C library's rule may say yes, and it answers as the
// C library's own wide letter test does.
TEST(DriveLetter, BeyondAsciiTheCLibraryDecides) {
  for (unsigned u : {0xC4u, 0xE9u, 0x3A9u, 0x4E2Du, 0x2460u}) {
    const wchar_t c = static_cast<wchar_t>(u);
    SCOPED_TRACE(u);
    EXPECT_FALSE(IsAsciiDriveLetter(c));
    EXPECT_EQ(IsDriveLetter(c), std::iswalpha(static_cast<std::wint_t>(c)) != 0);
  }
}

}  // namespace
}  // namespace zorvu::text
