// The console control handler's decisions, reached by calling it: Wine
// accepts the handler but never delivers a Ctrl-C, Ctrl-Break or close
// event. The remembered event is then followed through a launch.
#include <windows.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "launcher/execute/console_events.h"
#include "launcher/execute/launch_removals.h"
#include "launcher/execute/executor.h"
#include "launcher/plan/plan_launch.h"
#include "src/main/cpp/util/file_windows.h"
#include "src/main/cpp/util/scoped_handle.h"
#include "tests/e2e/plan_fixture.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {
namespace {

using launcher::ConsoleEventWithoutChild;
using launcher::HandleConsoleEvent;

// The number arrives as decimal text, put in CONSOLE_EVENT by the parent test. The buffer starts
// zeroed, so an unset variable leaves an empty string that parses as 0, which is also the value of
// CTRL_C_EVENT.
DWORD EventUnderTest() {
  std::vector<wchar_t> value(16);
  GetEnvironmentVariableW(L"CONSOLE_EVENT", value.data(), 16);
  return wcstoul(value.data(), nullptr, 10);
}

// A fake interpreter that sleeps for ms, started directly.
mintu_util::ScopedHandle StartSleeper(int ms) {
  // Set in this process's own environment, because CreateProcessW below gets a null environment
  // block and the sleeper then inherits ours.
  SetEnvironmentVariableW(L"FAKE_SLEEP_MS", std::to_wstring(ms).c_str());
  // The quotes keep a path with spaces whole, as no separate application name is passed.
  // CreateProcessW may write into the command line, so it needs this writable string.
  std::wstring command_line = L"\"" + BuiltProgram(L"fake_interpreter.exe") + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!CreateProcessW(nullptr, &command_line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    return mintu_util::ScopedHandle();
  }
  // Only the process handle is needed; the returned ScopedHandle takes it over and can still be
  // waited on after the sleeper has ended.
  CloseHandle(info.hThread);
  return mintu_util::ScopedHandle(info.hProcess);
}

// Flushed at once, so that the line reaches the parent's pipe however the child case ends.
void Print(const std::string& line) {
  printf("%s\n", line.c_str());
  fflush(stdout);
}

std::string Flag(const char* name, bool value) {
  return std::string(name) + "=" + (value ? "1" : "0");
}

// The 7 stands for an ordinary exit status. It comes back as 0x7 when no event was remembered and
// is replaced by 0xc000013a when one was, so the printed status shows the effect of the remembered
// flag.
CHILD_CASE(ConsoleEventWithNoChild) {
  const BOOL handled = HandleConsoleEvent(EventUnderTest());
  char status[16];
  snprintf(status, sizeof(status), "%#lx",
           static_cast<unsigned long>(launcher::ExitStatusAfterConsoleEvents(7)));
  Print(Flag("handled", handled) + " " + Flag("remembered", ConsoleEventWithoutChild()) +
        " status=" + status);
}

CHILD_CASE(ConsoleEventWithAChild) {
  // 1500 ms is long enough for the sleeper to be running still when a Ctrl-C returns at once, and
  // short enough for a close event to wait it out.
  mintu_util::ScopedHandle child = StartSleeper(1500);
  // The mark must exist before the event is handled, since it is what makes the event the child's.
  // Declared after the child, it is destroyed before the child's handle is closed.
  const launcher::ConsoleChildMark mark(child.Get());
  const BOOL handled = HandleConsoleEvent(EventUnderTest());
  // A timeout of 0 only polls, so this records whether the sleeper had ended by the time the
  // handler returned. It has to come before the clean-up below.
  const bool ended = WaitForSingleObject(child.Get(), 0) == WAIT_OBJECT_0;
  Print(Flag("marked", mark.Marked()) + " " + Flag("handled", handled) + " " +
        Flag("remembered", ConsoleEventWithoutChild()) + " " + Flag("child_ended", ended));
  // After Ctrl-C or Ctrl-Break the sleeper still has most of its time left and must not outlive
  // the case. After a close it has already ended, and the failed call is ignored.
  TerminateProcess(child.Get(), 0);
}

// One row of the decision table: the event to send, the child case that handles it, and the exact
// line expected back, without its line feed.
struct EventCase {
  const char* name;
  DWORD event;
  const char* child_case;
  std::string printed;
};

void PrintTo(const EventCase& c, std::ostream* out) { *out << c.name; }

// The parameterized tests register as Events/ConsoleEventTest, apart from the plain tests further
// down that use the same suite name.
class ConsoleEventTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(ConsoleEventTest, Decides) {
  ProcessOptions options;
  // Each event is handled in a process of its own, so one that is remembered cannot reach the next
  // row.
  options.env = {{L"CONSOLE_EVENT", std::to_wstring(GetParam().event)}};
  ProcessResult r = RunChildCase(GetParam().child_case, options);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, InTextMode(GetParam().printed + "\n"));
}

// A status of 0xc000013a is Windows' STATUS_CONTROL_C_EXIT. In the rows with a child, child_ended
// tells the two outcomes apart: 0 means that the handler came back while the sleeper ran, 1 that
// it waited.
INSTANTIATE_TEST_SUITE_P(
    Events, ConsoleEventTest,
    ::testing::Values(
        // Without a console child the event is the launcher's, and is kept.
        EventCase{"CtrlCWithoutChild", CTRL_C_EVENT, "ConsoleEventWithNoChild",
                  "handled=1 remembered=1 status=0xc000013a"},
        EventCase{"CtrlBreakWithoutChild", CTRL_BREAK_EVENT, "ConsoleEventWithNoChild",
                  "handled=1 remembered=1 status=0xc000013a"},
        EventCase{"CloseWithoutChild", CTRL_CLOSE_EVENT, "ConsoleEventWithNoChild",
                  "handled=1 remembered=1 status=0xc000013a"},
        // Not ours to decide: the system's default, as before.
        EventCase{"LogoffIsLeftToTheSystem", CTRL_LOGOFF_EVENT, "ConsoleEventWithNoChild",
                  "handled=0 remembered=0 status=0x7"},
        EventCase{"ShutdownIsLeftToTheSystem", CTRL_SHUTDOWN_EVENT, "ConsoleEventWithNoChild",
                  "handled=0 remembered=0 status=0x7"},
        // With a console child, Ctrl-C is the child's: back at once, nothing kept.
        EventCase{"CtrlCWithAChild", CTRL_C_EVENT, "ConsoleEventWithAChild",
                  "marked=1 handled=1 remembered=0 child_ended=0"},
        EventCase{"CtrlBreakWithAChild", CTRL_BREAK_EVENT, "ConsoleEventWithAChild",
                  "marked=1 handled=1 remembered=0 child_ended=0"},
        // A close waits for the child to end, so that its exit code is the
        // launcher's and the job does not cut its own clean-up short.
        EventCase{"CloseWaitsForTheChild", CTRL_CLOSE_EVENT, "ConsoleEventWithAChild",
                  "marked=1 handled=1 remembered=0 child_ended=1"}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return info.param.name; });

// This reverses the order of ConsoleEventWithAChild: the event comes first, the mark second. The
// current process serves as the child, since only the mark's answer is read and nothing has to be
// started.
CHILD_CASE(ConsoleChildMarkedAfterAnEvent) {
  HandleConsoleEvent(CTRL_C_EVENT);
  const launcher::ConsoleChildMark mark(GetCurrentProcess());
  Print(Flag("marked", mark.Marked()));
}

TEST(ConsoleEventTest, AChildIsNotMarkedOnceAnEventCame) {
  ProcessResult r = RunChildCase("ConsoleChildMarkedAfterAnEvent");
  EXPECT_EQ(r.out, InTextMode("marked=0\n"));
}

// The event is already remembered when the launch begins. The launch's own status still passes
// through ExitStatusAfterConsoleEvents, which turns it into 0xC000013A.
CHILD_CASE(ConsoleEventBeforeTheStart) {
  HandleConsoleEvent(CTRL_C_EVENT);
  const launcher::ExitStatus status = ExecuteAndReport(launcher::WindowsProcessCalls(), PlanWithAFile());
  ExitProcess(launcher::ExitStatusAfterConsoleEvents(status));
}

TEST(ConsoleEventTest, RememberedEventStartsNoChildAndTheFilesStillGo) {
  TempDir dir;
  ProcessOptions options;
  options.env = {{L"EXECUTOR_TEST_DIR", dir.path()}, {L"FAKE_RECORD_DIR", dir.path()}};
  ProcessResult r = RunChildCase("ConsoleEventBeforeTheStart", options);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0xC000013Au);
  // No record means that the fake interpreter never ran; the check after it shows that the plan's
  // file is removed even so.
  EXPECT_EQ(ReadFakeRecords(dir.path(), L"fake_interpreter").size(), 0u);
  EXPECT_FALSE(PathExists(dir / L"launch-file.txt"));
}

// A JVM target whose classpath must become a classpath jar, launched in
// process after an event: java does not start, and the jar and the junction
// directory made before go with the launch's other files.
CHILD_CASE(ConsoleEventBeforeAClasspathJar) {
  const std::wstring dir = ExecutorTestDir();
  const launcher::LaunchInfoMap launch_info = {{"workspace_name", L"ws"},
                                               {"symlink_runfiles_enabled", L"0"},
                                               {"java_bin_path", dir + L"\\java.exe"},
                                               {"java_start_class", L"com.example.App"},
                                               {"classpath", L"lib/a.jar"},
                                               {"jvm_flags", L""}};
  launcher::RunId run_id;
  // A limit of 0 makes even the single short entry lib/a.jar too long for the command line, which
  // forces the jar.
  const launcher::LaunchInputs inputs{dir + L"\\app.exe",
                                      {L"app.exe", L"--classpath_limit=0"},
                                      launch_info,
                                      launcher::ObserveEnvironment(),
                                      mintu_util::WorkingDirectoryW(),
                                      launcher::DiskFileQuery(),
                                      run_id};
  HandleConsoleEvent(CTRL_C_EVENT);
  launcher::Result<launcher::LaunchPlan> plan =
      launcher::PlanLaunch(inputs, launcher::PlannerFor(L"Java"));
  // A planning failure leaves with its own code, not passed through ExitStatusAfterConsoleEvents,
  // so the parent's check for 0xC000013A cannot mistake it for the expected end.
  if (!plan.ok()) ExitProcess(plan.failure().exit_code);
  launcher::ExitStatus status = 0;
  {
    // The inner scope ends the life of removals before ExitProcess, which runs no destructors of
    // local objects.
    launcher::LaunchRemovals removals;
    const launcher::Result<launcher::ExitStatus> end =
        launcher::ExecuteLaunch(plan.value(), plan.value().quoted_arguments, &removals);
    status = end.ok() ? end.value() : end.failure().exit_code;
  }
  ExitProcess(launcher::ExitStatusAfterConsoleEvents(status));
}

TEST(ConsoleEventTest, RememberedEventBeforeAClasspathJarEndsTheLaunchWithoutLeftovers) {
  TempDir dir;
  InstallFake(dir / L"java.exe");
  // Records get a directory of their own, so the listing of the main directory at the end stays
  // fixed.
  MakeDirs(dir / L"records");
  ProcessOptions options;
  options.env = {{L"EXECUTOR_TEST_DIR", dir.path()},
                 {L"FAKE_RECORD_DIR", dir / L"records"},
                 {L"RUNFILES_DIR", std::nullopt},
                 {L"RUNFILES_MANIFEST_FILE", std::nullopt},
                 {L"JAVA_RUNFILES", std::nullopt}};
  ProcessResult r = RunChildCase("ConsoleEventBeforeAClasspathJar", options);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0xC000013Au);
  EXPECT_EQ(NamesIn(dir / L"records"), std::vector<std::wstring>{});
  // The whole listing is compared, so a leftover jar, junction directory or launch file fails the
  // test whatever its name.
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::wstring>{L"java.exe", L"records"}));
}

}  // namespace
}  // namespace zorvu::testing
