// The tool's checks on records, where the command line cannot reach them.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tools/stamp/records.h"

namespace zorvu::stamp {
namespace {

// Checks the tool's handling of record text: RecordProblem names what is wrong with a record or
// returns an empty string, QuoteForMessage makes hidden bytes visible, and SplitRecordsFile cuts a
// file into records that remember their line.
TEST(RecordProblem, Table) {
  struct Case {
    launch_data::Record record;
    std::string problem;
  };
  // An equal sign is refused in a key only, since a record splits at its first one. The bytes C0
  // AF are an overlong form of a slash, which UTF-8 forbids.
  const Case cases[] = {
      {{"k", "v"}, ""},
      {{"k", ""}, ""},
      {{"k", "a=b\r\n"}, ""},
      {{"", "v"}, "the key is empty"},
      {{"a=b", "v"}, "the key contains \"=\""},
      {{std::string("a\0b", 3), "v"}, "the key contains a NUL byte"},
      {{"k", std::string("a\0b", 3)}, "the value contains a NUL byte"},
      {{"k\xff", "v"}, "the key is not UTF-8"},
      {{"k", "\xc0\xaf"}, "the value is not UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QuoteForMessage(c.record.key + "=" + c.record.value));
    EXPECT_EQ(RecordProblem(c.record), c.problem);
  }
}

TEST(QuoteForMessage, EscapesWhatATerminalWouldHide) {
  EXPECT_EQ(QuoteForMessage("k=v"), "\"k=v\"");
  EXPECT_EQ(QuoteForMessage(std::string("a\0\t\r\n\x7f\"\\", 8)),
            "\"a\\x00\\t\\r\\n\\x7f\\\"\\\\\"");
  EXPECT_EQ(QuoteForMessage("J\xc3\xb6rg"), "\"J\xc3\xb6rg\"");
  // Not UTF-8: every high byte is shown by its value.
  EXPECT_EQ(QuoteForMessage("J\xf6rg\xc3\xb6"), "\"J\\xf6rg\\xc3\\xb6\"");
}

TEST(SplitRecordsFile, LinesAndTheirOrigins) {
  std::vector<RecordText> texts;
  std::string error;
  ASSERT_TRUE(
      SplitRecordsFile("\xef\xbb\xbf"
                       "a=1\r\n\n\r\nb=x=y\nc=",
                       "f.records", &texts, &error));
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, "a=1");
  EXPECT_EQ(texts[0].origin, "f.records line 1");
  EXPECT_EQ(texts[1].text, "b=x=y");
  EXPECT_EQ(texts[1].origin, "f.records line 4");
  EXPECT_EQ(texts[2].text, "c=");
  EXPECT_EQ(texts[2].origin, "f.records line 5");
}

TEST(SplitRecordsFile, RefusesACrInsideALine) {
  std::vector<RecordText> texts;
  std::string error;
  // A CR is accepted only right before the LF, as part of the line ending.
  EXPECT_FALSE(SplitRecordsFile("a=1\nb=x\ry\n", "f.records", &texts, &error));
  EXPECT_EQ(error,
            "refused f.records line 2: a CR inside a line cannot be given in a records file; "
            "give this record with --record");
}

}  // namespace
}  // namespace zorvu::stamp
