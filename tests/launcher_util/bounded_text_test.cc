// How a long text quoted in a message is cut.
#include "launcher/util/bounded_text.h"

#include <string>

#include "gtest/gtest.h"

namespace zorvu::launcher {
namespace {

struct NarrowCase {
  const char* name;
  std::string text;
  std::string shown;
};

// The limit is 1000 bytes, and the number in brackets is the length of the whole text, not of what
// was cut. A sequence that would straddle the limit is dropped whole: 999 letters, a two-byte
// character and "z" make 1002 bytes, of which 999 are shown. Continuation bytes without a lead
// byte form no sequence to protect, so the cut stays at 1000 and one of the four is kept.
TEST(BoundedTextTest, EightBitTextCountsBytesAndKeepsUtf8SequencesWhole) {
  const std::string a999(999, 'a'), a998(998, 'a'), a997(997, 'a');
  const NarrowCase cases[] = {
      {"Empty", "", ""},
      {"Exactly1000", std::string(1000, 'a'), std::string(1000, 'a')},
      {"1001", std::string(1001, 'a'), std::string(1000, 'a') + "... (1001 bytes)"},
      {"TwoByteAcrossTheCut", a999 + "\xc3\xa9" + "z", a999 + "... (1002 bytes)"},
      {"ThreeByteAcrossTheCut", a998 + "\xe4\xb8\xad" + "z", a998 + "... (1002 bytes)"},
      {"FourByteAcrossTheCut", a997 + "\xf0\x9f\x98\x80" + "z", a997 + "... (1002 bytes)"},
      {"SequenceEndingAtTheCut", a998 + "\xc3\xa9" + "z", a998 + "\xc3\xa9... (1001 bytes)"},
      {"StrayContinuationBytes", a999 + "\x80\x80\x80\x80", a999 + "\x80... (1003 bytes)"},
  };
  for (const NarrowCase& c : cases) {
    EXPECT_EQ(BoundedText(c.text), c.shown) << c.name;
  }
}

struct WideCase {
  const char* name;
  std::wstring text;
  std::wstring shown;
};

// The same limit in UTF-16 units. A pair counts as two: 999 letters, a pair and "z" are 1002
// units, cut back to 999. A high surrogate without its low half is not a pair, so it stays as unit
// 1000.
TEST(BoundedTextTest, WideTextCountsUnitsAndKeepsSurrogatePairsWhole) {
  const std::wstring a999(999, L'a');
  const WideCase cases[] = {
      {"Exactly1000", std::wstring(1000, L'a'), std::wstring(1000, L'a')},
      {"1001", std::wstring(1001, L'a'), std::wstring(1000, L'a') + L"... (1001 characters)"},
      {"PairAcrossTheCut", a999 + L"\U0001F600z", a999 + L"... (1002 characters)"},
      {"PairEndingAtTheCut", std::wstring(998, L'a') + L"\U0001F600z",
       std::wstring(998, L'a') + L"\U0001F600... (1001 characters)"},
      {"LoneHighSurrogateAtTheCut", a999 + L"\xD800" + L"zz",
       a999 + L"\xD800... (1002 characters)"},
  };
  for (const WideCase& c : cases) {
    EXPECT_EQ(BoundedText(c.text), c.shown) << c.name;
  }
}

}  // namespace
}  // namespace zorvu::launcher
