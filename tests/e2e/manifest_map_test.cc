// The manifest map against what converting each whole line to UTF-16 and
// splitting it at the first blank gives.
#include <windows.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "launcher/runfiles/manifest_map.h"
#include "launcher/util/bounded_text.h"
#include "src/main/cpp/util/strings.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {
namespace {

using launcher::ManifestMap;

// Hands text over in pieces of whole lines, each at least 16 bytes but the
// last, so that lines land in several pieces as windows of a file do.
launcher::ManifestStatus ReadInPieces(const std::string& text, const launcher::PieceSink& sink) {
  size_t begin = 0;
  while (begin < text.size()) {
    size_t lf = text.find('\n', std::min(begin + 15, text.size()));
    size_t end = lf == std::string::npos ? text.size() : lf + 1;
    if (!sink(std::string_view(text).substr(begin, end - begin))) break;
    begin = end;
  }
  return launcher::ManifestStatus::kOk;
}

// Each case runs twice: with the paths it looks up collected before the
// scan, and without, when every lookup reads the manifest again.
class ManifestMapTest : public ::testing::TestWithParam<bool> {
 protected:
  // wanted: the paths the case will look up.
  bool Load(const std::string& manifest, const std::vector<std::wstring>& wanted,
            launcher::BadManifestLine* bad_line = nullptr) {
    text = manifest;
    launcher::BadManifestLine ignored;
    auto read = [this](const launcher::PieceSink& sink) { return ReadInPieces(text, sink); };
    return map.Load(read, GetParam() ? wanted : std::vector<std::wstring>(),
                    bad_line ? bad_line : &ignored) == launcher::ManifestStatus::kOk;
  }

  std::string text;
  ManifestMap map;
};

// The system's own conversion of a whole line.
std::wstring Converted(const std::string& bytes) {
  int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring out(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &out[0], n);
  return out;
}

TEST_P(ManifestMapTest, ValuesMatchTheSystemsConversionOfTheLine) {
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
    ASSERT_TRUE(Load("ws/k " + value + "\n", {L"ws/k"}));
    std::wstring line = Converted("ws/k " + value);
    EXPECT_EQ(map.Find(L"ws/k"), line.substr(line.find(L' ') + 1));
  }
}

TEST_P(ManifestMapTest, KeysWithMalformedBytesAreFoundAsConverted) {
  std::wstring line = Converted("ws/\xff\xe4\xb8 v1");
  const std::wstring key = line.substr(0, line.find(L' '));
  ASSERT_TRUE(Load("ws/\xff\xe4\xb8 v1\nws/\xc3\xa4 v2\n", {key, L"ws/\u00e4"}));
  EXPECT_EQ(map.Find(key), L"v1");
  EXPECT_EQ(map.Find(L"ws/\u00e4"), L"v2");
}

TEST_P(ManifestMapTest, LookupsThatCannotMatch) {
  ASSERT_TRUE(Load("ws/\xef\xbf\xbd replacement\nws/a a\n",
                   {L"ws/\xd800", std::wstring(L"ws/a\0b", 6), L"ws/A", L"ws\\a", L"ws/\ufffd"}));
  EXPECT_EQ(map.Find(L"ws/\xd800"), std::nullopt);  // an unpaired surrogate is not U+FFFD
  EXPECT_EQ(map.Find(std::wstring(L"ws/a\0b", 6)), std::nullopt);
  EXPECT_EQ(map.Find(L"ws/A"), std::nullopt);   // exact, case-sensitive
  EXPECT_EQ(map.Find(L"ws\\a"), std::nullopt);  // no separator conversion
  EXPECT_EQ(map.Find(L"ws/\ufffd"), L"replacement");
}

TEST_P(ManifestMapTest, ManyShortLines) {
  std::string manifest;
  for (int i = 0; i < 50000; ++i) manifest += std::to_string(i) + " v" + std::to_string(i) + "\n";
  manifest += "0 later\n";
  std::vector<std::wstring> wanted = {L"0", L"50000"};
  for (int i = 0; i < 50000; i += 997) wanted.push_back(std::to_wstring(i));
  ASSERT_TRUE(Load(manifest, wanted));
  for (int i = 0; i < 50000; i += 997) {
    EXPECT_EQ(map.Find(std::to_wstring(i)), L"v" + std::to_wstring(i));
  }
  EXPECT_EQ(map.Find(L"0"), L"v0");
  EXPECT_EQ(map.Find(L"50000"), std::nullopt);
}

TEST_P(ManifestMapTest, BadLines) {
  struct Case {
    std::string text;
    std::wstring bad_line;
    size_t number;
  } cases[] = {
      {"a b\n\n", L"", 2},
      {"\r\n", L"", 1},
      {"a b\nnoblank\r\nc d\n", L"noblank", 2},
      {"\xc3\xa4\xff\n", L"\u00e4\ufffd", 1},
      {std::string("a\0 b\n", 5), L"a", 1},                                // the text ends at the NUL
      {"ws/a 1234567890123456\nws/b 1234567890123456\nbad\n", L"bad", 3},  // in a later piece
      {"ws/a 1234567890123456\nws/b 1234567890123456\nws/c x\nws/d y\nlast", L"last", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    launcher::BadManifestLine bad_line = {L"untouched", 0};
    EXPECT_FALSE(Load(c.text, {L"a"}, &bad_line));
    EXPECT_EQ(bad_line.text, c.bad_line);
    EXPECT_EQ(bad_line.number, c.number);
  }
}

// A long bad line is bounded without converting it whole, yet shows what
// converting it whole and bounding that shows. Lines reach past the first
// chunk (16 KiB) and the later ones (1 MiB) with sequences across the cuts.
TEST_P(ManifestMapTest, BoundedBadLinesAreThoseOfTheWholeConversion) {
  auto times = [](const std::string& part, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += part;
    return out;
  };
  const std::string smile = "\xf0\x9f\x98\x80";  // a surrogate pair
  std::string random_bytes;
  const std::string alphabet = "x\xc3\xa4\xf0\x9f\x98\x80\xff\xe4\xb8\xed\xa0";
  std::mt19937 random(16);
  for (size_t i = 0; i < 3000000; ++i) random_bytes += alphabet[random() % alphabet.size()];
  const std::string lines[] = {
      std::string(1000, 'x'),
      std::string(1001, 'x'),
      std::string(999, 'x') + smile + "y",  // the pair would be cut: 999 shown
      std::string(998, 'x') + smile + "y",  // the pair ends at 1000
      times("\xc3\xa4", 1000),              // 2,000 bytes, 1,000 units
      times("\xc3\xa4", 1001),
      times("\xe4\xb8\xad", 20000),  // across the first chunk's end
      times(smile, 400000),          // across later chunks' ends
      std::string(2000, 'x') + std::string(size_t{3} << 20, '\x80'),  // no lead near a cut
      times("\xf0\x9f\x98", 500000),                                  // cut short, again and again
      std::string(2000, 'x') + '\0' + std::string(5000, 'y'),         // the text ends at the NUL
      random_bytes,
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line.size());
    launcher::BadManifestLine bad_line;
    EXPECT_FALSE(Load("ws/a x\n" + line + "\n", {L"ws/a"}, &bad_line));
    EXPECT_EQ(bad_line.text, launcher::BoundedText(mintu_util::CstringToWstring(line)));
    EXPECT_EQ(bad_line.number, 2u);
  }
}

TEST_P(ManifestMapTest, OnlyACarriageReturnBeforeALineFeedIsDropped) {
  ASSERT_TRUE(Load("ws/a x\r\nws/b y\r\r\nws/c z\r", {L"ws/a", L"ws/b", L"ws/c"}));
  EXPECT_EQ(map.Find(L"ws/a"), L"x");
  EXPECT_EQ(map.Find(L"ws/b"), L"y\r");
  EXPECT_EQ(map.Find(L"ws/c"), L"z\r");  // the last line has no LF
}

TEST_P(ManifestMapTest, AnEarlierPieceWins) {
  ASSERT_TRUE(Load("ws/a 1234567890123456\nws/b 1234567890123456\nws/a later\n", {L"ws/a"}));
  EXPECT_EQ(map.Find(L"ws/a"), L"1234567890123456");
}

TEST_P(ManifestMapTest, EmptyFileHasNoEntries) {
  ASSERT_TRUE(Load("", {L"x"}));
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.Find(L"x"), std::nullopt);
}

size_t hold_limit = 0;
bool HoldUpToLimit(size_t bytes) { return bytes <= hold_limit; }

std::vector<const void*> cannot_hold_calls;
void RecordCannotHold(const void* context) { cannot_hold_calls.push_back(context); }

// A real path that cannot be held ends in the handler, not in an exception,
// whether it is kept by the scan, read again, or converted.
class HoldLimitTest : public ::testing::Test {
 protected:
  HoldLimitTest() : previous(launcher::ReplaceHoldCheck(HoldUpToLimit)) {
    hold_limit = 50;
    cannot_hold_calls.clear();
  }
  ~HoldLimitTest() override { launcher::ReplaceHoldCheck(previous); }

  launcher::ManifestStatus Load(const std::vector<std::wstring>& wanted) {
    auto read = [this](const launcher::PieceSink& sink) { return ReadInPieces(text, sink); };
    launcher::BadManifestLine bad_line;
    return map.Load(read, wanted, &bad_line, RecordCannotHold, &marker);
  }

  const std::string text =
      "ws/big " + std::string(50, 'b') + "\nws/wide " + std::string(30, 'w') + "\nws/small s\n";
  const int marker = 0;
  ManifestMap map;
  launcher::HoldCheck previous;
};

TEST_F(HoldLimitTest, AKeptValueTooBigToHold) {
  EXPECT_EQ(Load({L"ws/small", L"ws/big"}), launcher::ManifestStatus::kCannotHold);
  EXPECT_EQ(cannot_hold_calls, std::vector<const void*>{&marker});
}

TEST_F(HoldLimitTest, AValueReadAgainTooBigToHold) {
  ASSERT_EQ(Load({}), launcher::ManifestStatus::kOk);
  EXPECT_EQ(map.Find(L"ws/small"), L"s");
  EXPECT_TRUE(cannot_hold_calls.empty());
  EXPECT_EQ(map.Find(L"ws/big"), std::nullopt);
  EXPECT_EQ(cannot_hold_calls, std::vector<const void*>{&marker});
}

TEST_F(HoldLimitTest, AValueTooBigToConvert) {
  // 31 bytes fit; the conversion's 31 wide units do not.
  ASSERT_EQ(Load({L"ws/wide"}), launcher::ManifestStatus::kOk);
  EXPECT_TRUE(cannot_hold_calls.empty());
  EXPECT_EQ(map.Find(L"ws/wide"), std::nullopt);
  EXPECT_EQ(cannot_hold_calls, std::vector<const void*>{&marker});
  hold_limit = 1000;
  EXPECT_EQ(map.Find(L"ws/wide"), std::wstring(30, L'w'));
}

INSTANTIATE_TEST_SUITE_P(Lookups, ManifestMapTest, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "Collected" : "NotCollected");
});

}  // namespace
}  // namespace zorvu::testing
