// The executor's outcomes that a healthy system never gives, through
// stand-ins for the wait and the exit-code query: the loss is reported,
// the launch's files still go, and the exit code is 1.
#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "launcher/executor.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {
namespace {

using launcher::ProcessCalls;

DWORD WINAPI WaitFails(HANDLE, DWORD) {
  SetLastError(ERROR_INVALID_HANDLE);
  return WAIT_FAILED;
}

BOOL WINAPI ExitCodeQueryFails(HANDLE, LPDWORD) {
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

const ProcessCalls kWaitFails = {&::CreateProcessW, &WaitFails, &::GetExitCodeProcess};
const ProcessCalls kExitCodeQueryFails = {&::CreateProcessW, &::WaitForSingleObject,
                                          &ExitCodeQueryFails};

std::wstring ChildDir() {
  std::vector<wchar_t> value(32768);
  DWORD n = GetEnvironmentVariableW(L"EXECUTOR_TEST_DIR", value.data(), 32768);
  return std::wstring(value.data(), n);
}

// A plan that runs the fake interpreter and has one file to write and remove.
launcher::LaunchPlan PlanWithAFile() {
  launcher::LaunchPlan plan;
  plan.executable = BuiltProgram(L"fake_interpreter.exe");
  const std::wstring file = ChildDir() + L"\\launch-file.txt";
  plan.files.to_write.push_back({file, "x", L"cannot write %ls"});
  plan.files.to_remove.push_back(file);
  return plan;
}

CHILD_CASE(ExecutorWaitFails) {
  ExitProcess(launcher::ExecuteLaunchWith(kWaitFails, PlanWithAFile(), {}));
}

CHILD_CASE(ExecutorExitCodeQueryFails) {
  ExitProcess(launcher::ExecuteLaunchWith(kExitCodeQueryFails, PlanWithAFile(), {}));
}

struct LostCase {
  const char* child_case;
  uint32_t error;
};

void PrintTo(const LostCase& c, std::ostream* out) { *out << c.child_case; }

class LostExitCodeTest : public ::testing::TestWithParam<LostCase> {};

TEST_P(LostExitCodeTest, ReportedNotFatallyThenTheFilesGoAndTheCodeIsOne) {
  TempDir dir;
  ProcessOptions options;
  options.env = {{L"EXECUTOR_TEST_DIR", dir.path()}};
  ProcessResult r = RunChildCase(GetParam().child_case, options);
  const std::string command = "\"" + Utf8(BuiltProgram(L"fake_interpreter.exe")) + "\"";
  EXPECT_EQ(r.err, "LAUNCHER ERROR: Cannot get the exit code of process: " + command +
                       "\r\nReason: (error: " + std::to_string(GetParam().error) +
                       "): " + InTextMode(SystemText(GetParam().error)) + "\r\n");
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_FALSE(PathExists(dir / L"launch-file.txt"));
}

INSTANTIATE_TEST_SUITE_P(Calls, LostExitCodeTest,
                         ::testing::Values(LostCase{"ExecutorWaitFails", ERROR_INVALID_HANDLE},
                                           LostCase{"ExecutorExitCodeQueryFails",
                                                    ERROR_ACCESS_DENIED}),
                         [](const ::testing::TestParamInfo<LostCase>& info) {
                           return std::string(info.param.child_case).substr(8);
                         });

}  // namespace
}  // namespace zorvu::testing
