// Reading environment variables of the launcher's own process. The launcher
// never sets one; the tests set them through the system.
#include "launcher/util/env.h"

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "launcher/util/env_internal.h"

namespace zorvu::launcher {
namespace {

constexpr wchar_t kName[] = L"ZORVU_ENV_TEST_VARIABLE";

class EnvHelpers : public ::testing::Test {
 protected:
  // A null value deletes the variable. The environment belongs to the whole process, so a value
  // left behind would be seen by the next test.
  void TearDown() override { SetEnvironmentVariableW(kName, nullptr); }
};

bool Set(const wchar_t* name, const std::wstring& value) {
  return SetEnvironmentVariableW(name, value.c_str()) != FALSE;
}

TEST_F(EnvHelpers, UnsetVariableIsFalseAndLeavesTheValue) {
  SetEnvironmentVariableW(kName, nullptr);
  std::wstring value = L"untouched";
  EXPECT_FALSE(ReadEnvVar(kName, &value));
  EXPECT_EQ(value, L"untouched");
}

TEST_F(EnvHelpers, EmptyVariableIsFalseAndLeavesTheValue) {
  // An empty variable exists, yet the system returns length 0 for it just as for a missing one.
  // ReadEnvVar treats both alike.
  ASSERT_TRUE(Set(kName, L""));
  std::wstring value = L"untouched";
  EXPECT_FALSE(ReadEnvVar(kName, &value));
  EXPECT_EQ(value, L"untouched");
}

TEST_F(EnvHelpers, WrittenValueReadsBack) {
  const std::wstring written = L"C:\\r f\\\u00e9\u4e2d;x=y";
  ASSERT_TRUE(Set(kName, written));
  wchar_t system_view[64];
  // Asks the system directly first, so that a failure below points at ReadEnvVar and not at the
  // write. The returned length leaves out the NUL.
  ASSERT_EQ(GetEnvironmentVariableW(kName, system_view, 64), written.size());
  EXPECT_EQ(std::wstring(system_view), written);
  std::wstring value;
  EXPECT_TRUE(ReadEnvVar(kName, &value));
  EXPECT_EQ(value, written);
}

TEST_F(EnvHelpers, LongestValueThatFitsReadsWhole) {
  // With its NUL this fills exactly the 32767 characters of the first read. The marks at both ends
  // would show a value cut at the front or the back.
  std::wstring written(32766, L'v');
  written.front() = L'<';
  written.back() = L'>';
  ASSERT_TRUE(Set(kName, written));
  std::wstring value;
  EXPECT_TRUE(ReadEnvVar(kName, &value));
  EXPECT_EQ(value, written);
}

TEST_F(EnvHelpers, OverwrittenValueReadsAsTheLatest) {
  ASSERT_TRUE(Set(kName, L"first"));
  ASSERT_TRUE(Set(kName, L"second"));
  std::wstring value;
  EXPECT_TRUE(ReadEnvVar(kName, &value));
  EXPECT_EQ(value, L"second");
}

// ---- Values longer than the fixed buffer, played by a stand-in ----
// Wine truncates such values, so only a stand-in can answer as Windows does:
// with the size it needs, NUL included, and nothing written.

struct GetCall {
  bool had_buffer;
  DWORD size;
};
std::vector<GetCall> calls;
std::vector<DWORD> answers;  // what the value's length is at each call

// Plays GetEnvironmentVariableW for a value whose length may change between calls. Call n takes
// answers[n - 1]: 0 means the variable is gone, a value that fits is written with its NUL, and
// anything longer returns the size needed. A length of 40000 against a buffer of 32767 returns
// 40001.
DWORD WINAPI PlayValueOfLength(LPCWSTR, LPWSTR buffer, DWORD size) {
  calls.push_back({buffer != nullptr, size});
  // The call is recorded first, so the size minus one is its own index. A case must list a length
  // for every call it expects.
  const DWORD length = answers[calls.size() - 1];
  if (length == 0) return 0;
  // The NUL needs room too: 32766 fits in 32767, while 32767 does not.
  if (length + 1 > size) {
    // Garbage without a NUL where a careless reader would look.
    for (DWORD i = 0; i < size; ++i) buffer[i] = L'#';
    return length + 1;
  }
  for (DWORD i = 0; i < length; ++i) buffer[i] = L'v';
  buffer[length] = L'\0';
  return length;
}

struct OversizedCase {
  const char* name;
  std::vector<DWORD> lengths;
  bool expected_result;
  std::wstring expected_value;
  std::vector<DWORD> expected_sizes;
};
void PrintTo(const OversizedCase& c, std::ostream* os) { *os << c.name; }

class EnvHelpersOversized : public ::testing::TestWithParam<OversizedCase> {};

TEST_P(EnvHelpersOversized, NeverReadsTheUnwrittenBuffer) {
  calls.clear();
  answers = GetParam().lengths;
  std::wstring value = L"untouched";
  EXPECT_EQ(internal::ReadEnvVarWith(kName, &value, PlayValueOfLength), GetParam().expected_result);
  EXPECT_EQ(value, GetParam().expected_value);
  // Fatal, because the loop below uses one index for both lists.
  ASSERT_EQ(calls.size(), GetParam().expected_sizes.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_TRUE(calls[i].had_buffer) << "call " << i << ": no size query";
    EXPECT_EQ(calls[i].size, GetParam().expected_sizes[i]) << "call " << i;
  }
}

// These cases fix the limit of two reads. The second uses exactly the size reported by the first,
// and if the value is gone or has grown again by then, the result is false and the caller's string
// stays as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnvHelpersOversized,
    ::testing::Values(
        OversizedCase{"FitsInOneCall", {32766}, true, std::wstring(32766, L'v'), {32767}},
        OversizedCase{"ReadAgainWithTheReportedSize",
                      {40000, 40000},
                      true,
                      std::wstring(40000, L'v'),
                      {32767, 40001}},
        OversizedCase{
            "OneOverTheBuffer", {32767, 32767}, true, std::wstring(32767, L'v'), {32767, 32768}},
        OversizedCase{"GoneBeforeTheSecondRead", {40000, 0}, false, L"untouched", {32767, 40001}},
        OversizedCase{
            "GrewAgainBeforeTheSecondRead", {40000, 50000}, false, L"untouched", {32767, 40001}}),
    [](const ::testing::TestParamInfo<OversizedCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace zorvu::launcher
