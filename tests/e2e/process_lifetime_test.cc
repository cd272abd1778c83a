// How long a target's processes live, as a user meets it: a launcher that is
// killed takes its child with it, a background process that the target
// started on purpose outlives a normal end, and a launcher that itself runs
// in a job without breakaway still launches.
#include <windows.h>

#include <string>
#include <vector>

#include "src/main/cpp/util/scoped_handle.h"
#include "tests/e2e/launcher_fixture.h"

namespace zorvu::testing {
namespace {

using mintu_util::ScopedHandle;

constexpr DWORD kPatienceMs = 10000;

class ProcessLifetimeTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    exe = Stamp(L"app.exe", {{"binary_type", "Python"},
                             {"workspace_name", "ws"},
                             {"symlink_runfiles_enabled", "0"},
                             {"python_bin_path", Utf8(Fake(L"bin\\python.exe"))},
                             {"python_file_short_path", "main.py"}});
  }

  // Starts the launcher without waiting, with the fixture's environment.
  ScopedHandle Start(const EnvChanges& env, HANDLE job = nullptr) {
    ProcessOptions options;
    options.env = {{L"FAKE_RECORD_DIR", records()},
                   {L"RUNFILES_DIR", std::nullopt},
                   {L"RUNFILES_MANIFEST_FILE", std::nullopt}};
    options.env.insert(options.env.end(), env.begin(), env.end());
    return ScopedHandle(StartProcess(CommandLineOf({exe}), options, job));
  }

  // The python process that the launcher started (or its background copy),
  // once it has recorded itself; 0 when none did within the patience.
  uint32_t RecordedPid(bool background) {
    for (DWORD waited = 0; waited < kPatienceMs; waited += 50) {
      for (const FakeRecord& record : ReadFakeRecords(records(), L"python")) {
        if (record.argv.size() > 1 && (record.argv[1] == L"--background") == background) {
          return record.pid;
        }
      }
      Sleep(50);
    }
    return 0;
  }

  // Ends the process when the test does, whatever the test found.
  struct Ending {
    ScopedHandle process;
    ~Ending() {
      if (process.IsValid()) TerminateProcess(process.Get(), 1);
    }
  };

  static ScopedHandle Open(uint32_t pid) {
    return ScopedHandle(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid));
  }

  static uint32_t ExitCodeOf(HANDLE process) {
    EXPECT_EQ(WaitForSingleObject(process, kPatienceMs), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return code;
  }

  std::wstring exe;
};

TEST_F(ProcessLifetimeTest, KilledLauncherTakesItsChildWithIt) {
  const Ending launcher{Start({{L"FAKE_SLEEP_MS", L"60000"}})};
  ASSERT_TRUE(launcher.process.IsValid());
  const uint32_t pid = RecordedPid(false);
  ASSERT_NE(pid, 0u) << "the child never recorded itself";
  const Ending child{Open(pid)};
  ASSERT_TRUE(child.process.IsValid()) << GetLastError();
  ASSERT_TRUE(TerminateProcess(launcher.process.Get(), 1));
  EXPECT_EQ(WaitForSingleObject(child.process.Get(), 5000), WAIT_OBJECT_0)
      << "the child outlived its killed launcher";
}

TEST_F(ProcessLifetimeTest, BackgroundProcessOfTheTargetOutlivesANormalEnd) {
  ScopedHandle launcher =
      Start({{L"FAKE_BACKGROUND_SLEEP_MS", L"30000"}, {L"FAKE_EXIT_CODE", L"7"}});
  ASSERT_TRUE(launcher.IsValid());
  EXPECT_EQ(ExitCodeOf(launcher.Get()), 7u);
  const uint32_t pid = RecordedPid(true);
  ASSERT_NE(pid, 0u) << "the background process never recorded itself";
  const Ending background{Open(pid)};
  ASSERT_TRUE(background.process.IsValid()) << "the background process is gone: " << GetLastError();
  // Give a kill that the end of the launcher would cause the time to land.
  EXPECT_EQ(WaitForSingleObject(background.process.Get(), 1000), static_cast<DWORD>(WAIT_TIMEOUT))
      << "the background process ended with its launcher";
}

TEST_F(ProcessLifetimeTest, LauncherInsideAJobWithoutBreakawayStillLaunches) {
  ScopedHandle job(CreateJobObjectW(nullptr, nullptr));
  ASSERT_TRUE(job.IsValid());
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  ASSERT_TRUE(SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits,
                                      sizeof(limits)));
  ScopedHandle launcher = Start({{L"FAKE_EXIT_CODE", L"5"}}, job.Get());
  ASSERT_TRUE(launcher.IsValid());
  EXPECT_EQ(ExitCodeOf(launcher.Get()), 5u);
  EXPECT_EQ(Children(L"python"), 1u);
}

}  // namespace
}  // namespace zorvu::testing
