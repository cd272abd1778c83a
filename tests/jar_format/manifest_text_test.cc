// The Class-Path spelling of one entry and the folding of manifest lines,
// and what the oldest runtime that reads the jar asks of them.
#include <ostream>
#include <string>

#include "gtest/gtest.h"
#include "launcher/rules/classpath_manifest.h"

namespace zorvu::launcher {
namespace {

// The name also becomes part of the test's name, so it must be unique in its table and hold no
// blanks or dashes.
struct EscapeCase {
  const char* name;
  std::wstring entry;
  std::string escaped;
};
// GoogleTest finds this by argument-dependent lookup; without it a failure would print the raw
// bytes of the struct.
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class EscapeClasspathEntryTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeClasspathEntryTest, SpellsEntry) {
  EXPECT_EQ(EscapeClasspathEntry(GetParam().entry), GetParam().escaped);
}

// A backslash is the separator and comes out as a slash, while a slash in the input is data and
// becomes %2F. Other characters outside the unreserved set are encoded per UTF-8 byte. The pair
// D834 DD1E is U+1D11E and gives four bytes; a surrogate without its partner gives U+FFFD,
// %EF%BF%BD. With D834 D834 DD1E only the first is replaced, since the second still pairs with the
// low one. The control row passes its length because it starts with NUL.
INSTANTIATE_TEST_SUITE_P(
    Table, EscapeClasspathEntryTest,
    ::testing::Values(
        EscapeCase{"Empty", L"", ""}, EscapeCase{"UnreservedStay", L"AZaz09-._~", "AZaz09-._~"},
        EscapeCase{"BackslashBecomesSlash", L"..\\lib\\a.jar", "../lib/a.jar"},
        EscapeCase{"SlashIsEncoded", L"lib/a.jar", "lib%2Fa.jar"},
        EscapeCase{"BlankColonPercent", L"c: 100%", "c%3A%20100%25"},
        EscapeCase{"AsciiPunctuation", L"!#$&'()*+,;=?@[]{}\"<>^`|",
                   "%21%23%24%26%27%28%29%2A%2B%2C%3B%3D%3F%40%5B%5D%7B%7D%22%3C%3E%5E%60%7C"},
        EscapeCase{"ControlCharacters", std::wstring(L"\0\t\x7f", 3), "%00%09%7F"},
        EscapeCase{"TwoByteUtf8", L"\u00fc\u00c4", "%C3%BC%C3%84"},
        EscapeCase{"ThreeByteUtf8", L"\u20ac\u4e2d", "%E2%82%AC%E4%B8%AD"},
        EscapeCase{"SurrogatePairIsOneCharacter", L"\U0001D11E", "%F0%9D%84%9E"},
        EscapeCase{"LoneHighSurrogate", std::wstring(L"a") + wchar_t(0xD834) + L"b", "a%EF%BF%BDb"},
        EscapeCase{"LoneLowSurrogate", std::wstring(L"a") + wchar_t(0xDD1E), "a%EF%BF%BD"},
        EscapeCase{"HighSurrogateAtEnd", std::wstring(1, wchar_t(0xDBFF)), "%EF%BF%BD"},
        EscapeCase{"TwoHighSurrogatesThenLow",
                   std::wstring{wchar_t(0xD834), wchar_t(0xD834), wchar_t(0xDD1E)},
                   "%EF%BF%BD%F0%9D%84%9E"},
        EscapeCase{"LastCharactersOfRanges", L"\u007f\u07ff\uffff", "%7F%DF%BF%EF%BF%BF"}),
    [](const ::testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

struct DirectoryCase {
  const char* name;
  std::string escaped;
  std::string entry;
};
void PrintTo(const DirectoryCase& c, std::ostream* os) { *os << c.name; }

class AsDirectoryEntryTest : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(AsDirectoryEntryTest, EndsWithSlash) {
  EXPECT_EQ(AsDirectoryEntry(GetParam().escaped), GetParam().entry);
}

// The input is already escaped, so only a literal slash at the end counts: %2F is part of a name
// and still gets one. Empty becomes "./", because a slash alone would mean the root.
INSTANTIATE_TEST_SUITE_P(Table, AsDirectoryEntryTest,
                         ::testing::Values(DirectoryCase{"JarDirItself", "", "./"},
                                           DirectoryCase{"Below", "classes", "classes/"},
                                           DirectoryCase{"AlreadyEndsWithSlash", "../", "../"},
                                           DirectoryCase{"EncodedSlashIsNoSlash", "a%2F", "a%2F/"}),
                         [](const ::testing::TestParamInfo<DirectoryCase>& info) {
                           return std::string(info.param.name);
                         });

// The text is the whole result, version line and final line end included, not just the folded
// attribute.
struct FoldCase {
  const char* name;
  std::string attribute;
  std::string text;
};
void PrintTo(const FoldCase& c, std::ostream* os) { *os << c.name; }

class ManifestTextTest : public ::testing::TestWithParam<FoldCase> {};

TEST_P(ManifestTextTest, FoldsAttribute) {
  EXPECT_EQ(ManifestText(GetParam().attribute), GetParam().text);
}

const std::string kVersion = "Manifest-Version: 1.0\r\n";
// One short of a full first line, so that the 71st character, a percent sign or a blank, is the
// last before the break.
const std::string k70 = std::string(70, 'a');
const std::string k71 = std::string(71, 'b');

// The first line takes 71 characters and each continuation a blank plus up to 71 more, so 72
// characters fold into 71 and 1. The fold counts characters only: it may split %20 after the
// percent sign, and a blank of the attribute stays at the line's end, apart from the blank that
// marks the continuation.
INSTANTIATE_TEST_SUITE_P(
    Table, ManifestTextTest,
    ::testing::Values(
        FoldCase{"NoAttribute", "", kVersion},
        FoldCase{"Short", "Class-Path: a.jar", kVersion + "Class-Path: a.jar\r\n"},
        FoldCase{"Exactly71", k71, kVersion + k71 + "\r\n"},
        FoldCase{"Exactly72", k71 + "c", kVersion + k71 + "\r\n c\r\n"},
        FoldCase{"TwoFullLines", k71 + k71, kVersion + k71 + "\r\n " + k71 + "\r\n"},
        FoldCase{"ThreeLines", k71 + k71 + "xyz", kVersion + k71 + "\r\n " + k71 + "\r\n xyz\r\n"},
        FoldCase{"BreakInsidePercentGroup", k70 + "%20x", kVersion + k70 + "%\r\n 20x\r\n"},
        FoldCase{"BreakAfterBlank", k70 + " y", kVersion + k70 + " \r\n y\r\n"}),
    [](const ::testing::TestParamInfo<FoldCase>& info) { return std::string(info.param.name); });

// Undoes the folding to show that nothing is lost: the 521 characters of the attribute spread over
// eight lines.
TEST(ManifestTextTest, NoLineLongerThan72) {
  std::string attribute = "Class-Path:";
  for (int i = 0; i < 40; ++i) attribute += " lib%20" + std::to_string(i) + ".jar";
  std::string text = ManifestText(attribute);
  std::string joined;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    // Must stop the test here: npos + 2 wraps round to 1 and the loop would start over.
    ASSERT_NE(end, std::string::npos) << "unterminated line";
    std::string line = text.substr(start, end - start);
    EXPECT_LE(line.size(), 72u) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // The version line starts at 0 and is left out of the joined text; the attribute starts at 23,
    // and lines after that carry the extra blank to strip.
    if (start > kVersion.size()) {
      EXPECT_EQ(line[0], ' ') << line;
      joined += line.substr(1);
    } else if (start > 0) {
      joined += line;
    }
    start = end + 2;
  }
  EXPECT_EQ(joined, attribute);
}

// Java 8 reads a manifest line into a buffer of 512 bytes and stops with
// "line too long" when a line and its line feed do not fit; a last line
// without its line end it drops. Its attribute may be far longer than that.
TEST(ManifestTextTest, FitsJava8LineBuffer) {
  std::string attribute = "Class-Path:";
  for (int i = 0; i < 300; ++i) {
    // Each U+00E9 becomes the six characters %C3%A9, so one entry alone has over 3600, far beyond
    // a single buffer.
    attribute += ' ' + EscapeClasspathEntry(L"..\\" + std::wstring(600, L'\u00e9') + L"\\" +
                                            std::to_wstring(i) + L".jar");
  }
  ASSERT_GT(attribute.size(), 100u * 512);
  const std::string text = ManifestText(attribute);
  // Guards the subtraction below, which would wrap on a shorter text.
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  size_t start = 0;
  while (start < text.size()) {
    const size_t line_feed = text.find('\n', start);
    ASSERT_NE(line_feed, std::string::npos);
    // The count takes in both CR and LF, so a line of 72 characters counts as 74.
    EXPECT_LE(line_feed + 1 - start, 512u);
    start = line_feed + 1;
  }
}

}  // namespace
}  // namespace zorvu::launcher
