// The manifest map against what converting each whole line to UTF-16 and
// splitting it at the first blank gives.
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>

#include "gtest/gtest.h"
#include "launcher/manifest_map.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {
namespace {

using launcher::ManifestMap;

bool Load(ManifestMap* map, const std::string& text, std::wstring* bad_line = nullptr) {
  std::unique_ptr<char[]> bytes(new char[text.size() + 1]);
  std::memcpy(bytes.get(), text.data(), text.size());
  std::wstring ignored;
  return map->Load(std::move(bytes), text.size(), bad_line ? bad_line : &ignored);
}

// The system's own conversion of a whole line.
std::wstring Converted(const std::string& bytes) {
  int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring out(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &out[0], n);
  return out;
}

TEST(ManifestMapTest, ValuesMatchTheSystemsConversionOfTheLine) {
  const std::string values[] = {
      "plain",
      "C:\\Program Files\\x y",
      "\xc3\xa4\xe4\xb8\xad\xf0\x9f\x98\x80",  // valid two, three and four byte forms
      "\xc0\xaf",                              // overlong '/'
      "\xe0\x80\xaf",                          // overlong, three bytes
      "\xed\xa0\x80",                          // an encoded surrogate
      "\xf4\x90\x80\x80",                      // above U+10FFFF
      "\xe4\xb8",                              // cut short
      "\x80\xbf",                              // stray continuation bytes
      "\xf8\x88\x80\x80\x80",
      "\xff",
  };
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    ManifestMap map;
    ASSERT_TRUE(Load(&map, "ws/k " + value + "\n"));
    std::wstring line = Converted("ws/k " + value);
    EXPECT_EQ(map.Find(L"ws/k"), line.substr(line.find(L' ') + 1));
  }
}

TEST(ManifestMapTest, KeysWithMalformedBytesAreFoundAsConverted) {
  ManifestMap map;
  ASSERT_TRUE(Load(&map, "ws/\xff\xe4\xb8 v1\nws/\xc3\xa4 v2\n"));
  std::wstring line = Converted("ws/\xff\xe4\xb8 v1");
  EXPECT_EQ(map.Find(line.substr(0, line.find(L' '))), L"v1");
  EXPECT_EQ(map.Find(L"ws/\u00e4"), L"v2");
}

TEST(ManifestMapTest, LookupsThatCannotMatch) {
  ManifestMap map;
  ASSERT_TRUE(Load(&map, "ws/\xef\xbf\xbd replacement\nws/a a\n"));
  EXPECT_EQ(map.Find(L"ws/\xd800"), std::nullopt);  // an unpaired surrogate is not U+FFFD
  EXPECT_EQ(map.Find(std::wstring(L"ws/a\0b", 6)), std::nullopt);
  EXPECT_EQ(map.Find(L"ws/A"), std::nullopt);   // exact, case-sensitive
  EXPECT_EQ(map.Find(L"ws\\a"), std::nullopt);  // no separator conversion
  EXPECT_EQ(map.Find(L"ws/\ufffd"), L"replacement");
}

TEST(ManifestMapTest, ManyShortLinesGrowTheTable) {
  std::string text;
  for (int i = 0; i < 50000; ++i) text += std::to_string(i) + " v" + std::to_string(i) + "\n";
  text += "0 later\n";
  ManifestMap map;
  ASSERT_TRUE(Load(&map, text));
  EXPECT_EQ(map.size(), 50000u);
  for (int i = 0; i < 50000; i += 997) {
    EXPECT_EQ(map.Find(std::to_wstring(i)), L"v" + std::to_wstring(i));
  }
  EXPECT_EQ(map.Find(L"0"), L"v0");
  EXPECT_EQ(map.Find(L"50000"), std::nullopt);
}

TEST(ManifestMapTest, BadLines) {
  struct Case {
    std::string text;
    std::wstring bad_line;
  } cases[] = {
      {"a b\n\n", L""},
      {"\r\n", L""},
      {"a b\nnoblank\r\nc d\n", L"noblank"},
      {"\xc3\xa4\xff\n", L"\u00e4\ufffd"},
      {std::string("a\0 b\n", 5), L"a"},  // the text ends at the NUL
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ManifestMap map;
    std::wstring bad_line = L"untouched";
    EXPECT_FALSE(Load(&map, c.text, &bad_line));
    EXPECT_EQ(bad_line, c.bad_line);
  }
}

TEST(ManifestMapTest, OnlyACarriageReturnBeforeALineFeedIsDropped) {
  ManifestMap map;
  ASSERT_TRUE(Load(&map, "ws/a x\r\nws/b y\r\r\nws/c z\r"));
  EXPECT_EQ(map.Find(L"ws/a"), L"x");
  EXPECT_EQ(map.Find(L"ws/b"), L"y\r");
  EXPECT_EQ(map.Find(L"ws/c"), L"z\r");  // the last line has no LF
}

TEST(ManifestMapTest, EmptyFileHasNoEntries) {
  ManifestMap map;
  ASSERT_TRUE(Load(&map, ""));
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.Find(L"x"), std::nullopt);
}

}  // namespace
}  // namespace zorvu::testing
