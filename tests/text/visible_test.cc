// Text shown on one line: what is escaped, what stays, and that the form
// decodes back to the text.
#include "src/main/cpp/text/visible.h"

#include <string>

#include "gtest/gtest.h"

namespace zorvu::text {
namespace {

// The reader's side, written apart from the product: every %XX is its byte.
std::string DecodePercentGroups(const std::string& shown) {
  std::string bytes;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == '%' && i + 2 < shown.size()) {
      bytes.push_back(static_cast<char>(std::stoi(shown.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      bytes.push_back(shown[i]);
    }
  }
  return bytes;
}

TEST(VisibleUtf8, Table) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"", ""},
      {"C:\\Program Files\\Python\\python.exe", "C:\\Program Files\\Python\\python.exe"},
      {"a=b c", "a=b c"},
      {"line\nnext", "line%0Anext"},
      {"cr\r\nlf", "cr%0D%0Alf"},
      {"tab\there", "tab%09here"},
      {std::string("nul\0x", 5), "nul%00x"},
      {"esc\x1b[31m", "esc%1B[31m"},
      {"del\x7f", "del%7F"},
      {"100%", "100%25"},
      {"%0A", "%250A"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},            // é stays
      {"\xe4\xb8\xad", "\xe4\xb8\xad"},          // U+4E2D stays
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},  // U+1F600 stays
      {"\xc2\x85", "%C2%85"},                    // NEL, a C1 control
      {"a\xe2\x80\xa8"
       "b",
       "a%E2%80%A8b"},  // line separator
      {"\xe2\x80\xae"
       "txt",
       "%E2%80%AEtxt"},               // right-to-left override
      {"\xe2\x81\xa6", "%E2%81%A6"},  // left-to-right isolate
      {"lat\xe9n", "lat%E9n"},        // Latin-1, not UTF-8
      {"\xc3", "%C3"},                // truncated
      {"\xed\xa0\x80", "%ED%A0%80"},  // encoded surrogate
      {"\xc0\xaf", "%C0%AF"},         // overlong
      {"\xf0\x9f\x98", "%F0%9F%98"},  // truncated four-byte form
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VisibleUtf8(c.text), c.shown) << c.shown;
    EXPECT_EQ(DecodePercentGroups(VisibleUtf8(c.text)), c.text) << c.shown;
  }
}

TEST(VisibleUtf8, NoLineBreakSurvives) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string shown = VisibleUtf8(all);
  EXPECT_EQ(shown.find('\n'), std::string::npos);
  EXPECT_EQ(shown.find('\r'), std::string::npos);
  EXPECT_EQ(DecodePercentGroups(shown), all);
}

TEST(VisibleUtf16, Table) {
  struct Case {
    std::wstring text;
    std::wstring shown;
  };
  const Case cases[] = {
      {L"", L""},
      {L"C:\\a b\\c.exe", L"C:\\a b\\c.exe"},
      {L"arg\nwith\rbreaks", L"arg%0Awith%0Dbreaks"},
      {L"50%", L"50%25"},
      {L"caf\u00e9", L"caf\u00e9"},
      {L"\u0085", L"%C2%85"},
      {L"\u2029", L"%E2%80%A9"},
      {L"\u202e", L"%E2%80%AE"},
      {std::wstring(1, static_cast<wchar_t>(0xD83D)) + L"x", L"%ED%A0%BDx"},  // lone high
      {L"x" + std::wstring(1, static_cast<wchar_t>(0xDE00)), L"x%ED%B8%80"},  // lone low
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VisibleUtf16(c.text), c.shown);
  }
}

TEST(VisibleUtf16, PairsStayWhole) {
  std::wstring pair;
  pair.push_back(static_cast<wchar_t>(0xD83D));
  pair.push_back(static_cast<wchar_t>(0xDE00));
  EXPECT_EQ(VisibleUtf16(pair), pair);
  // The host's 32-bit wchar_t may also hold it as one unit.
  EXPECT_EQ(VisibleUtf16(L"\U0001F600"), L"\U0001F600");
}

}  // namespace
}  // namespace zorvu::text
