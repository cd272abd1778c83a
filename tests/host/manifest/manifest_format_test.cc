// The manifest scan against hand-written bytes, and against a plain
// line-by-line reading of the same rules on many random manifests.
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "launcher/rules/manifest_format.h"
#include "src/main/cpp/text/utf8.h"

namespace zorvu::manifest {
namespace {

using Values = std::vector<std::optional<std::string>>;

// A stand-in for the platform's conversion: each byte of an invalid key
// at or above 0x80 becomes U+FFFD.
std::string RepairEachHighByte(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    // Each such byte grows to three, so the 4 bytes of "ws/\xff" become 6. The cast is needed
    // because a plain char may be signed and would then never reach 0x80.
    if (static_cast<unsigned char>(c) >= 0x80) {
      out += "\xEF\xBF\xBD";
    } else {
      out += c;
    }
  }
  return out;
}

Values ValuesOf(const ScanResult& result) {
  Values values;
  for (const auto& value : result.values) {
    // Copies the views into strings of their own, keeping a missing value (nullopt) apart from an
    // empty one.
    values.push_back(value ? std::optional<std::string>(std::string(*value)) : std::nullopt);
  }
  return values;
}

struct ScanCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> keys;
  // In the order of keys above, whatever order the KeySet uses.
  Values values;         // one for each key, when every line is good
  // An empty string is a real expectation here: the bad line was empty, or was cut to nothing by a
  // leading NUL.
  const char* bad_line;  // null when every line is good
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

// Texts with a NUL inside are built with an explicit length, since a plain literal would end
// there: "ws/a x\0y\nws/b z\n" is 16 bytes. Other lengths aim at the edges of 64-byte blocks: 61
// letters and " v\n" make exactly 64, so the next line starts a new block, and 59 letters and "
// last" fill that block to its final byte. When editing such a case, keep the sums, or it no
// longer tests the edge.
const ScanCase kScanCases[] = {
    {"Empty", "", {"ws/a"}, {std::nullopt}, nullptr},
    {"SplitAtTheFirstBlank",
     "ws/pkg/data file.txt C:\\d\nws/a C:\\Program Files\\x\n",
     {"ws/pkg/data", "ws/a", "ws/pkg/data file.txt"},
     {"file.txt C:\\d", "C:\\Program Files\\x", std::nullopt},
     nullptr},
    {"FirstLineWins", "ws/a first\nws/a second\n", {"ws/a"}, {"first"}, nullptr},
    {"CrLf", "ws/a x\r\nws/b y\r\n", {"ws/a", "ws/b"}, {"x", "y"}, nullptr},
    {"OnlyACrBeforeALfGoes",
     "ws/a x\r\r\nws/b y\rz\nws/c z\r",
     {"ws/a", "ws/b", "ws/c"},
     {"x\r", "y\rz", "z\r"},
     nullptr},
    {"LastLineWithoutLf", "ws/a x\nws/b y", {"ws/b"}, {"y"}, nullptr},
    {"EmptyValue", "ws/a \nws/b \r\n", {"ws/a", "ws/b"}, {"", ""}, nullptr},
    {"EmptyKey", " x\n", {""}, {"x"}, nullptr},
    {"ValueEndsAtNul",
     std::string("ws/a x\0y\nws/b z\n", 16),
     {"ws/a", "ws/b"},
     {"x", "z"},
     nullptr},
    {"KeysOfEveryLengthAroundAWord",
     "1234567 a\n12345678 b\n123456789 c\n1234567812345678 d\n",
     {"12345678", "1234567", "123456789", "1234567812345678", "1234567812345678 d"},
     {"b", "a", "c", "d", std::nullopt},
     nullptr},
    {"KeysThatShareTheirEndsAndLength",
     "ws/lib/aaaaaaaaaa1bbbbbbbbbbbbbbbbb x\nws/lib/aaaaaaaaaa2bbbbbbbbbbbbbbbbb y\n",
     {"ws/lib/aaaaaaaaaa2bbbbbbbbbbbbbbbbb", "ws/lib/aaaaaaaaaa3bbbbbbbbbbbbbbbbb"},
     {"y", std::nullopt},
     nullptr},
    {"LinesLongerThanABlock",
     std::string(63, 'k') + " " + std::string(129, 'v') + "\n" + std::string(64, 'k') + " z",
     {std::string(63, 'k'), std::string(64, 'k')},
     {std::string(129, 'v'), "z"},
     nullptr},
    {"KeysOfEveryLengthAround64Bytes",
     std::string(62, 'a') + " w\n" + std::string(63, 'a') + " x\n" + std::string(64, 'a') + " y\n" +
         std::string(65, 'a') + " z\n" + std::string(63, 'b') + " v\n",
     {std::string(63, 'a'), std::string(65, 'a'), std::string(62, 'a') + "b",
      std::string(63, 'a') + "b"},
     {"x", "z", std::nullopt, std::nullopt},
     nullptr},
    {"KeysOfEveryLengthAroundTheShortOnes",
     std::string(255, 'a') + " x\n" + std::string(256, 'a') + " y\n" + std::string(300, 'a') +
         " z\n",
     {std::string(256, 'a'), std::string(255, 'a'), std::string(300, 'a'), std::string(257, 'a')},
     {"y", "x", "z", std::nullopt},
     nullptr},
    {"AKeyOnTheLastShortBlock",
     std::string(61, 'k') + " v\n" + "ws/a x\nws/b y",
     {"ws/a", "ws/b", std::string(61, 'k')},
     {"x", "y", "v"},
     nullptr},
    {"BytesOfWholeBlocksOnly",
     std::string(61, 'k') + " v\n" + std::string(59, 'a') + " last",
     {std::string(59, 'a')},
     {"last"},
     nullptr},
    {"WholeBlocksEndingWithLf",
     std::string(62, 'k') + " v\n" + std::string(62, 'a') + " w\n",
     {std::string(62, 'a')},
     {"w"},
     nullptr},
    {"ABadLineLongerThanABlock",
     "ws/a x\n" + std::string(70, 'q') + "\r\n",
     {},
     {},
     "qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq"},
    {"ValidUtf8KeysMatchByteForByte",
     "ws/\xc3\xa4\xe4\xb8\xad C:\\\xc3\xa9\n",
     {"ws/\xc3\xa4\xe4\xb8\xad"},
     {"C:\\\xc3\xa9"},
     nullptr},
    {"MalformedValuesAreKeptAsBytes", "ws/bad \xff\xfe\n", {"ws/bad"}, {"\xff\xfe"}, nullptr},
    {"AMalformedKeyIsLookedUpRepaired",
     "ws/\xff a\nws/\xef\xbf\xbd b\n",
     {"ws/\xef\xbf\xbd"},
     {"a"},
     nullptr},
    {"ALiteralReplacementCharacterComesFirst",
     "ws/\xef\xbf\xbd b\nws/\xff a\n",
     {"ws/\xef\xbf\xbd"},
     {"b"},
     nullptr},
    {"RepeatedKeysCountOnce", "ws/a x\n", {"ws/a", "ws/a"}, {"x", "x"}, nullptr},
    {"EmptyLineInTheMiddle", "ws/a x\n\nws/b y\n", {}, {}, ""},
    {"TwoLineEndsAtTheEnd", "ws/a x\n\n", {}, {}, ""},
    {"EmptyCrLfLine", "ws/a x\r\n\r\n", {}, {}, ""},
    {"NoBlank", "ws/a x\nno-blank\r\nws/b y\n", {}, {}, "no-blank"},
    {"NoBlankOnTheLastLine", "ws/a x\nlast\r", {}, {}, "last\r"},
    {"NoBlankAfterEveryWantedPath", "ws/a x\nws/b y\nbad\n", {"ws/a", "ws/b"}, {}, "bad"},
    {"TextEndsAtNulBeforeTheBlank", std::string("ws/a x\nab\0 c\n", 13), {}, {}, "ab"},
    {"NulFirst", std::string("\0 x\n", 4), {}, {}, ""},
    {"ABadLineOnTheLastShortBlock", std::string(61, 'k') + " v\nws/a x\nbad", {"ws/a"}, {}, "bad"},
    {"ABadLineEndingWholeBlocks", std::string(61, 'k') + " v\n" + std::string(64, 'b'), {}, {},
     "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"},
    {"NonAsciiBadLine", "\xc3\xa4\xe4\xb8\xad\n", {}, {}, "\xc3\xa4\xe4\xb8\xad"},
};

// The instances run as Cases/ScanTest, so the plain TESTs below can use the name ScanTest without
// clashing with this fixture.
class ScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanTest, FindsTheFirstLineOfEachKeyOrTheFirstBadLine) {
  const ScanCase& c = GetParam();
  const KeySet keys(c.keys);
  const ScanResult result = ScanManifest(c.bytes, keys, RepairEachHighByte);
  if (c.bad_line == nullptr) {
    ASSERT_TRUE(result.ok) << std::string(result.bad_line);
    Values values;
    // Values are fetched through Find because they stand at the KeySet's indexes, which need not
    // be the case's: a case may list a key twice, and both entries then get the same value.
    for (const std::string& key : c.keys) {
      const size_t index = keys.Find(key);
      ASSERT_NE(index, KeySet::kNone) << key;
      values.push_back(ValuesOf(result)[index]);
    }
    EXPECT_EQ(values, c.values);
  } else {
    // Values are not looked at after a bad line. A bad line counts even when every wanted key was
    // found before it, so the scan may not stop early on success.
    ASSERT_FALSE(result.ok);
    EXPECT_EQ(result.bad_line, c.bad_line);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScanTest, ::testing::ValuesIn(kScanCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScanTest, WithoutARepairAMalformedKeyMatchesNothing) {
  const KeySet keys({"ws/\xef\xbf\xbd"});
  const ScanResult result = ScanManifest("ws/\xff a\n", keys, nullptr);
  ASSERT_TRUE(result.ok);
  // With no repair function the malformed line is still a good line; its key just cannot equal the
  // U+FFFD one.
  EXPECT_EQ(result.values[0], std::nullopt);
}

// Counts the keys handed to it, by their length.
std::vector<size_t> repaired_sizes;
std::string RecordRepair(std::string_view bytes) {
  repaired_sizes.push_back(bytes.size());
  return RepairEachHighByte(bytes);
}

TEST(ScanTest, AKeyTooLongToMatchIsNotRepaired) {
  // The longest key is 6 bytes: a malformed key of 12 may still match (a
  // decoder may make four bytes three), one of 13 cannot and is not copied.
  const KeySet keys({"ws/\xef\xbf\xbd", "a"});
  // The list is global, so it has to be emptied before the scan whose calls are counted.
  repaired_sizes.clear();
  const std::string manifest = "ws/\xff" + std::string(8, 'x') + " a\n" + "ws/\xff" +
                               std::string(9, 'x') + " b\n" + "ws/\xff c\n";
  const ScanResult result = ScanManifest(manifest, keys, RecordRepair);
  ASSERT_TRUE(result.ok);
  // The first key is 4 + 8 = 12 bytes and is handed over, but repaired it is 3 + 3 + 8 = 14 bytes
  // and matches nothing. The second, of 13, is never handed over. The third has 4 bytes and
  // becomes the wanted 6-byte key, which gives the value "c".
  EXPECT_EQ(repaired_sizes, (std::vector<size_t>{12, 4}));
  EXPECT_EQ(result.values[0], std::string_view("c"));
}

TEST(ScanTest, ValuesAreViewsIntoTheBytes) {
  const std::string bytes = "ws/a x\nws/b yy\n";
  const KeySet keys({"ws/b"});
  const ScanResult result = ScanManifest(bytes, keys, nullptr);
  ASSERT_TRUE(result.values[0]);
  // The first line takes 7 bytes and "ws/b " another 5, so the value starts at 12. Comparing
  // addresses rather than text shows that nothing was copied, which also means the bytes must
  // outlive the result.
  EXPECT_EQ(result.values[0]->data(), bytes.data() + 12);
}

TEST(KeySetTest, FindsEachOfManyKeys) {
  std::vector<std::string> wanted;
  // The keys have the same start and end and differ only in the digits between, so a lookup has to
  // tell near twins apart. Number 600 is the first one not in the set.
  for (int i = 0; i < 600; ++i) wanted.push_back("ws/lib/pkg" + std::to_string(i) + "/m.py");
  const KeySet keys(wanted);
  ASSERT_EQ(keys.size(), wanted.size());
  for (const std::string& key : wanted) {
    const size_t index = keys.Find(key);
    ASSERT_NE(index, KeySet::kNone) << key;
    EXPECT_EQ(keys.key(index), key);
  }
  EXPECT_EQ(keys.Find("ws/lib/pkg600/m.py"), KeySet::kNone);
  // A set without keys must still answer a lookup.
  EXPECT_EQ(KeySet().Find("x"), KeySet::kNone);
}

// The rules read plainly: one line at a time, each copied out.
struct Reading {
  bool ok = true;
  std::string bad_line;
  // Holds keys after repair, each with the value of its first line.
  std::map<std::string, std::string> first;
  size_t lines = 0;  // that end with LF, before the bad line if there is one
};

// The reference for the random test. It gives up speed for steps that can be checked by eye, and
// their order is part of the rules: line end, CR, NUL, blank, repair.
Reading ReadPlainly(const std::string& bytes) {
  Reading reading;
  size_t pos = 0;
  while (pos < bytes.size()) {
    const size_t lf = bytes.find('\n', pos);
    const size_t line_end = lf == std::string::npos ? bytes.size() : lf;
    std::string text = bytes.substr(pos, line_end - pos);
    // Drops one CR, and only before an LF: "x\r\r\n" leaves "x\r", and a CR at the end of the text
    // stays. This has to come before the cut at NUL: in "ws/a x\r\0\n" the CR is not next to the
    // LF and remains part of the value.
    if (lf != std::string::npos && !text.empty() && text.back() == '\r') text.pop_back();
    // Without a NUL, find gives npos and the whole line is kept. A NUL before the blank hides the
    // blank, so "ab\0 c" is the bad line "ab".
    text = text.substr(0, text.find('\0'));
    const size_t blank = text.find(' ');
    if (blank == std::string::npos) {
      reading.ok = false;
      reading.bad_line = text;
      return reading;
    }
    std::string key = text.substr(0, blank);
    // A valid key keeps its non-ASCII bytes, but one bad byte has all the high ones replaced:
    // "\xc3\xa4" stays, while "\xc3\xa4\xff" becomes three U+FFFD. The name before :: is looked up
    // without regard to variables, so text:: still means the namespace beside the local string.
    if (!text::IsValidUtf8(key)) key = RepairEachHighByte(key);
    // emplace does nothing when the key is present, which makes the first line win, also between a
    // malformed key and a literal U+FFFD one. A blank at the very end of the line gives an empty
    // value.
    reading.first.emplace(key, text.substr(blank + 1));
    if (lf != std::string::npos) ++reading.lines;
    // Without an LF this lands one past the size, which ends the loop.
    pos = line_end + 1;
  }
  return reading;
}

TEST(ScanTest, AgreesWithAPlainReadingOnRandomManifests) {
  // Few distinct bytes, so that keys repeat and every special byte turns up
  // at every place in a word.
  const std::string alphabet = std::string("ab/ \n\r\0\xc3\xa4\xff", 10);
  // A fixed seed gives the same manifests on every run, so a failure can be repeated.
  std::mt19937 random(12);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    // From 0 to 79 bytes, which takes in the empty text and lines that cross a 64-byte edge.
    const size_t size = random() % 80;
    for (size_t i = 0; i < size; ++i) {
      // Mostly letters: long enough lines and keys.
      bytes += random() % 3 ? alphabet[random() % 3] : alphabet[random() % alphabet.size()];
    }
    const Reading reading = ReadPlainly(bytes);
    std::vector<std::string> wanted = {"a", "ab", "\xef\xbf\xbd", "aaaaaaaab"};
    for (const auto& entry : reading.first) {
      // About half of the keys present are asked for, on top of the fixed ones, which are often
      // absent. Repeats are possible, so the loop below goes by the KeySet's own size.
      if (random() % 2) wanted.push_back(entry.first);
    }
    const KeySet keys(wanted);
    const ScanResult result = ScanManifest(bytes, keys, RepairEachHighByte);
    SCOPED_TRACE(::testing::PrintToString(bytes));
    ASSERT_EQ(result.ok, reading.ok);
    // Compared before the bad-line branch, because the count must also be right when the scan
    // stops at a bad line.
    ASSERT_EQ(result.lines, reading.lines);
    if (!reading.ok) {
      ASSERT_EQ(result.bad_line, reading.bad_line);
      continue;
    }
    for (size_t i = 0; i < keys.size(); ++i) {
      auto it = reading.first.find(keys.key(i));
      // Checks both directions: a key that is present must have a value, and an absent one must
      // have none.
      ASSERT_EQ(result.values[i].has_value(), it != reading.first.end()) << keys.key(i);
      if (it != reading.first.end()) {
        ASSERT_EQ(*result.values[i], it->second);
      }
    }
  }
}

}  // namespace
}  // namespace zorvu::manifest
