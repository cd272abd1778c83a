// The launcher's own message formatter: each form it knows, and what it does
// with the forms it does not.
#include "launcher/format_text.h"

#include <functional>
#include <ostream>
#include <string>

#include "gtest/gtest.h"

namespace zorvu::launcher {
namespace {

// Each row pairs a deferred call with the exact text it must give. The calls sit in lambdas
// because the number and types of the arguments differ from row to row.
struct FormatCase {
  const char* name;
  // Runs inside the test body, not while the table is built, so a wrong result is charged to the
  // named case.
  std::function<std::wstring()> format;
  std::wstring expected;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FormatCase; without it a failure would dump the parameter as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class FormatTextTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTextTest, GivesTheExpectedCharacters) {
  EXPECT_EQ(GetParam().format(), GetParam().expected);
}

// In OtherFormsStayAsWritten the single argument lands on the final %ls, which shows that the
// unknown forms before it use up no argument.
INSTANTIATE_TEST_SUITE_P(
    Forms, FormatTextTest,
    ::testing::Values(
        FormatCase{"NoDirective", [] { return FormatText(L"plain text\n"); }, L"plain text\n"},
        FormatCase{"Empty", [] { return FormatText(L""); }, L""},
        FormatCase{"WideString", [] { return FormatText(L"a %ls b", L"\u00e9\u4e2d\U0001F600"); },
                   L"a \u00e9\u4e2d\U0001F600 b"},
        FormatCase{"NarrowBytesKeepTheirValues",
                   [] { return FormatText(L"%hs", "\xe9t\xc3\xa9\x7f"); },
                   L"\u00e9t\u00c3\u00a9\u007f"},
        FormatCase{"ArgumentsInOrder", [] { return FormatText(L"%ls=%hs;%ls", L"k", "v", L"w"); },
                   L"k=v;w"},
        FormatCase{"EmptyArguments", [] { return FormatText(L"[%ls][%hs]", L"", ""); }, L"[][]"},
        FormatCase{"ArgumentIsNotFormattedAgain",
                   [] { return FormatText(L"%ls %hs", L"%hs", "%ls"); }, L"%hs %ls"},
        FormatCase{"Percent", [] { return FormatText(L"100%% of %ls", L"x"); }, L"100% of x"},
        FormatCase{"NullStrings",
                   [] {
                     // The casts give each null its character type; a bare nullptr would not say
                     // whether a wide or a narrow string is meant.
                     return FormatText(L"%ls %hs", static_cast<const wchar_t*>(nullptr),
                                       static_cast<const char*>(nullptr));
                   },
                   L"(null) (null)"},
        FormatCase{"Integers",
                   [] {
                     // 4294967295 and 18446744073709551615 are the largest 32-bit and 64-bit
                     // unsigned values, so printing them through a signed type of that width would
                     // give -1.
                     return FormatText(L"%d %d %lu (0x%lx) %llu %zu", -5, 7, 4294967295ul,
                                       0xc0000005ul, 18446744073709551615ull, size_t{42});
                   },
                   L"-5 7 4294967295 (0xc0000005) 18446744073709551615 42"},
        FormatCase{"OtherFormsStayAsWritten", [] { return FormatText(L"%s %l %h %x %ls", L"x"); },
                   L"%s %l %h %x x"},
        FormatCase{"TrailingPercent", [] { return FormatText(L"end %"); }, L"end %"},
        // The ASCII formats most messages use take the same forms.
        FormatCase{"AsciiFormat",
                   [] {
                     // Both arguments give the same character by different routes: one is already
                     // a wide unit, the other is the byte 0xE9 widened by value.
                     return FormatText("%ls=%hs %d %lu (0x%lx) %llu %zu 100%% %s %", L"\u00e9",
                                       "\xe9", -5, 7ul, 0xc0000005ul, 8ull, size_t{42});
                   },
                   L"\u00e9=\u00e9 -5 7 (0xc0000005) 8 42 100% %s %"},
        FormatCase{"AsciiFormatBytesKeepTheirValues", [] { return FormatText("\xe9%ls", L"x"); },
                   L"\u00e9x"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zorvu::launcher
