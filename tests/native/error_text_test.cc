// Error texts: their framing byte for byte, and the system's text embedded
// unchanged (compared with the system's own answer, not with Wine's wording).
#include <windows.h>

#include <string>

#include "gtest/gtest.h"
#include "src/main/native/windows/file.h"

namespace zorvu::windows {
namespace {

// The system's text for code, straight from FormatMessageW.
std::wstring SystemText(DWORD code) {
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function stores the address of a buffer of its own in
  // text, hence the cast of &text. That buffer belongs to the caller and is released below, after
  // the copy. FORMAT_MESSAGE_IGNORE_INSERTS leaves placeholders such as %1 in the text, since no
  // arguments are passed.
  wchar_t* text = nullptr;
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM,
      nullptr, code, 0x400, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  std::wstring result(text, n);
  LocalFree(text);
  return result;
}

TEST(ErrorTextTest, SourceNamesTheFileModule) {
  EXPECT_EQ(std::wstring(kFileSource), L"src/main/native/windows/file");
}

TEST(ErrorTextTest, FormatErrorTextJoinsTheFivePartsUnescaped) {
  EXPECT_EQ(FormatErrorText(kFileSource, 185, L"GetLongPath", L"C:\\a\\..\\b",
                            L"expected an absolute Windows path"),
            L"ERROR: src/main/native/windows/file(185): GetLongPath(C:\\a\\..\\b): "
            L"expected an absolute Windows path");
  // The parts may contain the separators themselves, quotes and line ends; they are copied as they
  // are, so the text cannot be split back into its parts with certainty.
  EXPECT_EQ(FormatErrorText(L"src", -7, L"Op", L"a): b\nc\"d", L"line\r\n"),
            L"ERROR: src(-7): Op(a): b\nc\"d): line\r\n");
  EXPECT_EQ(FormatErrorText(L"", 0, L"", L"", L""), L"ERROR: (0): (): ");
}

// Zero gets an empty text and not the system's message for success. The frame around it stays
// complete and ends in a colon and a space.
TEST(ErrorTextTest, WindowsErrorMessageOfZeroIsEmpty) {
  EXPECT_EQ(WindowsErrorMessage(0), L"");
  EXPECT_EQ(FormatWindowsErrorText(kFileSource, 193, L"GetLongPathNameW", L"C:\\x", 0),
            L"ERROR: src/main/native/windows/file(193): GetLongPathNameW(C:\\x): ");
}

TEST(ErrorTextTest, WindowsErrorMessageKeepsTheSystemTextWithItsLineEnd) {
  for (DWORD code :
       {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_NOT_SUPPORTED}) {
    const std::wstring text = WindowsErrorMessage(code);
    EXPECT_EQ(text, SystemText(code)) << "code " << code;
    // Stops here if the text is too short, because size() - 2 would wrap around in the substr
    // below.
    ASSERT_GE(text.size(), 2u) << "code " << code;
    // The line end stays part of the message, so a caller that adds its own ends up with two.
    EXPECT_EQ(text.substr(text.size() - 2), L"\r\n") << "code " << code;
  }
}

// Both numbers are written as unsigned decimals: 0x12345678 is 305419896, and 0xFFFFFFFF appears
// as 4294967295, not as -1.
TEST(ErrorTextTest, WindowsErrorMessageFallsBackWhenTheSystemHasNoText) {
  // 317 is ERROR_MR_MID_NOT_FOUND: FormatMessageW knows no such message.
  EXPECT_EQ(WindowsErrorMessage(0x12345678u),
            L"Error code 305419896; cannot format message due to error code 317");
  EXPECT_EQ(WindowsErrorMessage(0xFFFFFFFFu),
            L"Error code 4294967295; cannot format message due to error code 317");
}

TEST(ErrorTextTest, FormatWindowsErrorTextEmbedsTheSystemText) {
  EXPECT_EQ(FormatWindowsErrorText(kFileSource, 333, L"CreateFileW", L"\\\\?\\C:\\j",
                                   ERROR_ACCESS_DENIED),
            L"ERROR: src/main/native/windows/file(333): CreateFileW(\\\\?\\C:\\j): " +
                SystemText(ERROR_ACCESS_DENIED));
}

}  // namespace
}  // namespace zorvu::windows
