// The executor's outcomes that a healthy system never gives, through
// stand-ins for the process, thread and job calls: a lost exit code, a job
// the system refuses, a thread that cannot resume; and the order of the
// calls that confine a child to its job.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "launcher/execute/executor.h"
#include "src/main/cpp/util/scoped_handle.h"
#include "tests/e2e/plan_fixture.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {
namespace {

using launcher::ProcessCalls;

// For cases judged by their error text and exit code alone: the launch's status becomes the
// process's exit code, and the list of calls is not printed.
[[noreturn]] void ExecuteWith(const ProcessCalls& calls) {
  ExitProcess(ExecuteAndReport(calls, PlanWithAFile()));
}

// Returned by value, so a case can replace one call in its copy and leave the others real.
ProcessCalls Real() { return launcher::WindowsProcessCalls(); }

// ---- Stand-ins ----

std::vector<std::string> calls_seen;
// Filled by SeenCreateProcess and read by ExecutorResumeFails, which must still be able to wait on
// the child after the executor is done with its own handle.
HANDLE started_child = nullptr;  // a copy of the child's handle, kept

// The order of these entries is what the tests compare. The wrappers below log before they make
// the real call, so a call that fails is listed too, and no logging comes between a failure and
// the executor's reading of the last error.
void Saw(const std::string& call) { calls_seen.push_back(call); }

BOOL WINAPI SeenCreateProcess(LPCWSTR application, LPWSTR command_line,
                              LPSECURITY_ATTRIBUTES process_security,
                              LPSECURITY_ATTRIBUTES thread_security, BOOL inherit, DWORD flags,
                              LPVOID environment, LPCWSTR directory, LPSTARTUPINFOW startup,
                              LPPROCESS_INFORMATION info) {
  Saw("create_process flags=" + std::to_string(flags));
  BOOL ok = CreateProcessW(application, command_line, process_security, thread_security, inherit,
                           flags, environment, directory, startup, info);
  // The process handle is filled in only on success. The copy has the same access rights, is not
  // inheritable, and is left for the end of the process to close.
  if (ok) {
    DuplicateHandle(GetCurrentProcess(), info->hProcess, GetCurrentProcess(), &started_child, 0,
                    FALSE, DUPLICATE_SAME_ACCESS);
  }
  return ok;
}

DWORD WINAPI SeenWait(HANDLE handle, DWORD milliseconds) {
  Saw("wait");
  return WaitForSingleObject(handle, milliseconds);
}

BOOL WINAPI SeenExitCode(HANDLE process, LPDWORD code) {
  Saw("exit_code");
  return GetExitCodeProcess(process, code);
}

DWORD WINAPI SeenResume(HANDLE thread) {
  Saw("resume");
  return ResumeThread(thread);
}

// The code is logged as well, since a child ended after a failed resume must carry the error
// number: "terminate 5" for access denied.
BOOL WINAPI SeenTerminate(HANDLE process, UINT code) {
  Saw("terminate " + std::to_string(code));
  return TerminateProcess(process, code);
}

HANDLE WINAPI SeenCreateJob(LPSECURITY_ATTRIBUTES security, LPCWSTR name) {
  Saw("create_job");
  return CreateJobObjectW(security, name);
}

// The data is read as extended limits, which suits only JobObjectExtendedLimitInformation. The
// class and size_ok in the logged line let the tests confirm that this is what was passed.
BOOL WINAPI SeenSetJob(HANDLE job, JOBOBJECTINFOCLASS info_class, LPVOID info, DWORD size) {
  auto* limits = static_cast<JOBOBJECT_EXTENDED_LIMIT_INFORMATION*>(info);
  Saw("set_job class=" + std::to_string(info_class) +
      " size_ok=" + std::to_string(size == sizeof(*limits)) +
      " limits=" + std::to_string(limits->BasicLimitInformation.LimitFlags));
  return SetInformationJobObject(job, info_class, info, size);
}

BOOL WINAPI SeenAssign(HANDLE job, HANDLE process) {
  Saw("assign");
  return AssignProcessToJobObject(job, process);
}

// The handles in the list, in order: the windowed launcher's only ones.
std::vector<HANDLE> listed_handles;

// Logs whether the attribute is the handle list, then how many handles it holds. The size is in
// bytes: 24 bytes of 8-byte handles give "handle_list 1 3".
BOOL WINAPI SeenUpdateAttribute(LPPROC_THREAD_ATTRIBUTE_LIST list, DWORD flags,
                                DWORD_PTR attribute, PVOID value, SIZE_T size, PVOID previous,
                                PSIZE_T returned) {
  Saw("handle_list " + std::to_string(attribute == PROC_THREAD_ATTRIBUTE_HANDLE_LIST) + " " +
      std::to_string(size / sizeof(HANDLE)));
  const auto* handles = static_cast<const HANDLE*>(value);
  // Copied here because Passed looks the handles up later, when the process is created. A second
  // call would replace the list, not add to it.
  listed_handles.assign(handles, handles + size / sizeof(HANDLE));
  return UpdateProcThreadAttribute(list, flags, attribute, value, size, previous, returned);
}

// Unlike the other Seen functions, this one only logs and makes no real call.
void SeenClearStartFeedback() { Saw("clear_start_feedback"); }

// Filled by position, so the order must be that of the fields in ProcessCalls. The signatures all
// differ, so two entries that change places do not compile.
const ProcessCalls kSeen = {&SeenCreateProcess,   &SeenWait,      &SeenExitCode,
                            &SeenResume,          &SeenTerminate, &SeenCreateJob,
                            &SeenSetJob,          &SeenAssign,    &SeenUpdateAttribute,
                            &SeenClearStartFeedback};

// WAIT_FAILED sends the caller to the last error, so it is set here; its number, 6, must then
// appear in the reported reason.
DWORD WINAPI WaitFails(HANDLE, DWORD) {
  SetLastError(ERROR_INVALID_HANDLE);
  return WAIT_FAILED;
}

// The exit code is left unwritten, as there is none to give. The child itself has run and been
// waited for by the real calls.
BOOL WINAPI ExitCodeQueryFails(HANDLE, LPDWORD) {
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

// Null is how CreateJobObjectW reports failure. The attempt is logged so that the test can see
// that it was made and that no other job call followed.
HANDLE WINAPI NoJob(LPSECURITY_ATTRIBUTES, LPCWSTR) {
  Saw("create_job");
  SetLastError(ERROR_ACCESS_DENIED);
  return nullptr;
}

// Logs the bare name, without the class and limits that SeenSetJob adds, so a refused call is told
// apart from one that went through.
BOOL WINAPI LimitsRefused(HANDLE, JOBOBJECTINFOCLASS, LPVOID, DWORD) {
  Saw("set_job");
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

BOOL WINAPI AssignRefused(HANDLE, HANDLE) {
  Saw("assign");
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

// The largest DWORD is ResumeThread's failure value; otherwise it returns the previous suspend
// count. The thread is not touched, so the child stays suspended until it is ended.
DWORD WINAPI ResumeFails(HANDLE) {
  Saw("resume");
  SetLastError(ERROR_ACCESS_DENIED);
  return static_cast<DWORD>(-1);
}

// What the child case saw, on standard output: one call a line.
void PrintCallsSeen() {
  // Has to run after the launch and before ExitProcess; the flush puts the lines in the parent's
  // pipe before the process ends.
  for (const std::string& call : calls_seen) printf("%s\n", call.c_str());
  fflush(stdout);
}

// ---- A lost exit code ----

CHILD_CASE(ExecutorWaitFails) {
  // Only the wait is replaced: the child really starts, and just the news of its end is lost.
  ProcessCalls calls = Real();
  calls.wait_for_single_object = &WaitFails;
  ExecuteWith(calls);
}

CHILD_CASE(ExecutorExitCodeQueryFails) {
  ProcessCalls calls = Real();
  calls.get_exit_code_process = &ExitCodeQueryFails;
  ExecuteWith(calls);
}

struct LostCase {
  const char* child_case;
  uint32_t error;
};

void PrintTo(const LostCase& c, std::ostream* out) { *out << c.child_case; }

class LostExitCodeTest : public ::testing::TestWithParam<LostCase> {};

// A lost exit code yields 1, not the error number, which appears only in the message. The missing
// launch file shows that clean-up still runs after the failure.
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
                           // Drops the 8 letters of "Executor", so ExecutorWaitFails becomes
                           // WaitFails.
                           return std::string(info.param.child_case).substr(8);
                         });

// ---- The job ----

constexpr DWORD kKillAndBreakaway =
    JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_BREAKAWAY_OK;

// Builds the line that SeenSetJob logs for a correct call. With JobObjectExtendedLimitInformation
// being 9 and the two limits 0x2000 and 0x800, kKillAndBreakaway gives "set_job class=9 size_ok=1
// limits=10240". It has no line feed; callers add it.
std::string SetJob(DWORD limits) {
  return "set_job class=" + std::to_string(JobObjectExtendedLimitInformation) +
         " size_ok=1 limits=" + std::to_string(limits);
}

CHILD_CASE(ExecutorCallsInOrder) {
  const launcher::ExitStatus status = ExecuteAndReport(kSeen, PlanWithAFile());
  PrintCallsSeen();
  ExitProcess(status);
}

// The child is created suspended so that it cannot run, or start processes of its own, before it
// is in the job. While it runs, closing the job would kill it. Once its exit code is read, the
// second set_job drops the kill limit, so processes it leaves behind survive when the job is
// closed.
TEST(ChildJobTest, SuspendedIntoItsJobThenResumedAndTheTieLiftedAfterTheEnd) {
  TempDir dir;
  ProcessOptions options;
  options.env = {{L"EXECUTOR_TEST_DIR", dir.path()}, {L"FAKE_EXIT_CODE", L"9"}};
  ProcessResult r = RunChildCase("ExecutorCallsInOrder", options);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 9u);
  EXPECT_EQ(r.out, InTextMode("create_process flags=" + std::to_string(CREATE_SUSPENDED) +
                              "\ncreate_job\n" + SetJob(kKillAndBreakaway) +
                              "\nassign\nresume\nwait\nexit_code\n" +
                              SetJob(JOB_OBJECT_LIMIT_BREAKAWAY_OK) + "\n"));
}

// A child started without a console window, as a windowed launcher starts
// its own: the same calls, with CREATE_NO_WINDOW.
CHILD_CASE(ExecutorWindowlessChild) {
  launcher::LaunchPlan plan = PlanWithAFile();
  // The only change from ExecutorCallsInOrder. The subsystem argument is left at its default, so
  // this covers the window setting alone and no handle list is expected.
  plan.console_window = launcher::ConsoleWindow::kNone;
  const launcher::ExitStatus status = ExecuteAndReport(kSeen, plan);
  PrintCallsSeen();
  ExitProcess(status);
}

// CREATE_NO_WINDOW is added to CREATE_SUSPENDED, and the flags are compared as one sum: 134217728
// + 4 = 134217732. The single record shows that the child really ran after being resumed.
TEST(ChildJobTest, WindowlessChildRunsTheSameWayWithoutAWindow) {
  TempDir dir;
  ProcessOptions options;
  options.env = {{L"EXECUTOR_TEST_DIR", dir.path()},
                 {L"FAKE_RECORD_DIR", dir.path()},
                 {L"FAKE_EXIT_CODE", L"6"}};
  ProcessResult r = RunChildCase("ExecutorWindowlessChild", options);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 6u);
  EXPECT_EQ(r.out, InTextMode("create_process flags=" +
                              std::to_string(CREATE_SUSPENDED | CREATE_NO_WINDOW) +
                              "\ncreate_job\n" + SetJob(kKillAndBreakaway) +
                              "\nassign\nresume\nwait\nexit_code\n" +
                              SetJob(JOB_OBJECT_LIMIT_BREAKAWAY_OK) + "\n"));
  EXPECT_EQ(ReadFakeRecords(dir.path(), L"fake_interpreter").size(), 1u);
  EXPECT_FALSE(PathExists(dir / L"launch-file.txt"));
}

CHILD_CASE(ExecutorWithoutAJob) {
  // The buffer starts zeroed, so an unset variable gives an empty name that matches none of the
  // three calls below and leaves kSeen unchanged.
  std::vector<wchar_t> which(64);
  GetEnvironmentVariableW(L"REFUSED_CALL", which.data(), 64);
  ProcessCalls calls = kSeen;
  const std::wstring refused = which.data();
  // At most one call is replaced, since the names exclude each other. The others still log and
  // pass through, so the list shows how far the set-up of the job got.
  if (refused == L"create_job") calls.create_job_object = &NoJob;
  if (refused == L"set_job") calls.set_information_job_object = &LimitsRefused;
  if (refused == L"assign") calls.assign_process_to_job_object = &AssignRefused;
  const launcher::ExitStatus status = ExecuteAndReport(calls, PlanWithAFile());
  PrintCallsSeen();
  ExitProcess(status);
}

// The first field is the value passed in REFUSED_CALL. The second holds just the job calls
// expected between creation and resume, each with its line feed.
struct RefusalCase {
  const wchar_t* refused;
  std::string calls;  // what runs, in order
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << Utf8(c.refused); }

class JobRefusedTest : public ::testing::TestWithParam<RefusalCase> {};

// A refused job must not cost the user the launch: the child is resumed, its exit code 9 comes
// back and the file is removed, with nothing on standard error.
TEST_P(JobRefusedTest, TheChildRunsAsWithoutAJobAndNothingIsSaid) {
  TempDir dir;
  ProcessOptions options;
  options.env = {{L"EXECUTOR_TEST_DIR", dir.path()},
                 {L"FAKE_EXIT_CODE", L"9"},
                 {L"FAKE_RECORD_DIR", dir.path()},
                 {L"REFUSED_CALL", GetParam().refused}};
  ProcessResult r = RunChildCase("ExecutorWithoutAJob", options);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 9u);
  // The list ends at exit_code. Without a job that holds the child there is no kill limit to lift,
  // so the second set_job of the normal order must be absent.
  EXPECT_EQ(r.out, InTextMode("create_process flags=" + std::to_string(CREATE_SUSPENDED) + "\n" +
                              GetParam().calls + "resume\nwait\nexit_code\n"));
  EXPECT_EQ(ReadFakeRecords(dir.path(), L"fake_interpreter").size(), 1u);
  EXPECT_FALSE(PathExists(dir / L"launch-file.txt"));
}

// Each row stops at its refused call. The set_job row expects the bare name from LimitsRefused,
// while the assign row expects the full line from SeenSetJob, because there the limits were
// accepted.
INSTANTIATE_TEST_SUITE_P(Calls, JobRefusedTest,
                         ::testing::Values(RefusalCase{L"create_job", "create_job\n"},
                                           RefusalCase{L"set_job", "create_job\nset_job\n"},
                                           RefusalCase{L"assign", "create_job\n" +
                                                                      SetJob(kKillAndBreakaway) +
                                                                      "\nassign\n"}),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                           // The names are spelt out because gtest accepts no underscores here, as
                           // in create_job. The last branch takes whatever is not one of the first
                           // two, so a new row needs its own branch.
                           return std::string(Utf8(info.param.refused) == "create_job" ? "NoJob"
                                              : Utf8(info.param.refused) == "set_job"
                                                  ? "LimitsRefused"
                                                  : "AssignRefused");
                         });

// ---- A launcher killed before its child is in the job ----

// The launcher ends where the child, started suspended, would join its job;
// the child's process id is left in %EXECUTOR_TEST_DIR%\\child.txt first.
BOOL WINAPI KilledAtTheAssignment(HANDLE, HANDLE process) {
  // Written first, as nothing after the termination runs, and the id is the test's only way to
  // find the child.
  WriteFileBytes(ExecutorTestDir() + L"\\child.txt", std::to_string(GetProcessId(process)));
  // Ending itself this way skips destructors and other clean-up, as a kill from outside would. The
  // code 7 tells the test that the launcher ended here; the return only satisfies the signature.
  TerminateProcess(GetCurrentProcess(), 7);
  return FALSE;
}

CHILD_CASE(ExecutorKilledBeforeTheJob) {
  ProcessCalls calls = Real();
  // The other calls are real, so at this point the child exists, suspended, and the job has been
  // created with its limits.
  calls.assign_process_to_job_object = &KilledAtTheAssignment;
  ExitProcess(ExecuteAndReport(calls, PlanWithAFile()));
}

// What child_run.cc accepts: the child stays, suspended, outside any job; it
// never runs and never ends by itself, and the launch's file stays too. The
// launcher gets no standard handles here: under Wine the child holds those
// it is given, and this test's pipes would not close.
TEST(ChildJobTest, LauncherKilledBeforeTheAssignmentLeavesItsChildSuspended) {
  TempDir dir;
  ProcessOptions options;
  options.env = {{L"EXECUTOR_TEST_DIR", dir.path()}, {L"FAKE_RECORD_DIR", dir.path()}};
  options.without_standard_handles = true;
  ProcessResult r = RunChildCase("ExecutorKilledBeforeTheJob", options);
  EXPECT_EQ(r.exit_code, 7u);
  const DWORD pid = static_cast<DWORD>(std::stoul(ReadFileBytes(dir / L"child.txt")));
  // Each right serves a step below: SYNCHRONIZE the waits, PROCESS_QUERY_INFORMATION the job
  // query, PROCESS_TERMINATE the clean-up.
  const mintu_util::ScopedHandle child(
      OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION, FALSE, pid));
  ASSERT_TRUE(child.IsValid()) << GetLastError();
  // A timeout after a full second shows that the process still exists. The empty record list
  // further down shows that it is suspended and not merely slow.
  EXPECT_EQ(WaitForSingleObject(child.Get(), 1000), static_cast<DWORD>(WAIT_TIMEOUT));
  // Starts as TRUE so that a failed query cannot pass the check for FALSE. The null job in the
  // query asks about any job at all.
  BOOL in_a_job = TRUE;
  EXPECT_TRUE(IsProcessInJob(child.Get(), nullptr, &in_a_job)) << GetLastError();
  EXPECT_FALSE(in_a_job);
  EXPECT_EQ(ReadFakeRecords(dir.path(), L"fake_interpreter").size(), 0u);  // it never ran
  EXPECT_TRUE(PathExists(dir / L"launch-file.txt"));
  // Nothing else will end this child, so the test does, and waits until it is gone before the
  // directory goes out of scope.
  TerminateProcess(child.Get(), 1);
  WaitForSingleObject(child.Get(), 5000);
}

// ---- A thread that cannot resume ----

CHILD_CASE(ExecutorResumeFails) {
  // Built on kSeen and not on Real(), because SeenCreateProcess is what fills started_child.
  ProcessCalls calls = kSeen;
  calls.resume_thread = &ResumeFails;
  const launcher::ExitStatus status = ExecuteAndReport(calls, PlanWithAFile());
  // TerminateProcess returns before the process is gone, so the case waits up to 5 seconds. The
  // null check covers a child that was never created.
  const bool ended =
      started_child != nullptr && WaitForSingleObject(started_child, 5000) == WAIT_OBJECT_0;
  // Added to the same list as the calls, so that the parent can check the child's end and the
  // order of calls in one comparison.
  calls_seen.push_back(ended ? "child ended" : "child still there");
  PrintCallsSeen();
  ExitProcess(status);
}

// The one error, 5 for access denied, appears in three places: the reported reason, the launcher's
// exit code and the code that the child is terminated with. There is no wait or exit_code line,
// because a child that never ran has no result to report.
TEST(ChildJobTest, ThreadThatCannotResumeIsAFailedStartAndTheChildIsEnded) {
  TempDir dir;
  ProcessOptions options;
  options.env = {{L"EXECUTOR_TEST_DIR", dir.path()}, {L"FAKE_RECORD_DIR", dir.path()}};
  ProcessResult r = RunChildCase("ExecutorResumeFails", options);
  const std::string command = "\"" + Utf8(BuiltProgram(L"fake_interpreter.exe")) + "\"";
  EXPECT_EQ(r.err, "LAUNCHER ERROR: Cannot launch process: " + command +
                       "\r\nReason: (error: 5): " + InTextMode(SystemText(5)) + "\r\n");
  EXPECT_EQ(r.exit_code, 5u);
  EXPECT_EQ(r.out, InTextMode("create_process flags=" + std::to_string(CREATE_SUSPENDED) +
                              "\ncreate_job\n" + SetJob(kKillAndBreakaway) +
                              "\nassign\nresume\nterminate 5\n" +
                              SetJob(JOB_OBJECT_LIMIT_BREAKAWAY_OK) + "\nchild ended\n"));
  EXPECT_EQ(ReadFakeRecords(dir.path(), L"fake_interpreter").size(), 0u);  // it never ran
  EXPECT_FALSE(PathExists(dir / L"launch-file.txt"));
}

// ---- The child's environment ----

// The entries of a block, in its order.
std::vector<std::wstring> EntriesOf(const wchar_t* block) {
  std::vector<std::wstring> entries;
  // An environment block is a run of null-terminated strings closed by an empty one: "A=1", "B=2"
  // and an empty string give two entries. Adding 1 steps over each terminator, and a null block
  // gives no entries.
  for (const wchar_t* p = block; p != nullptr && *p != L'\0'; p += wcslen(p) + 1) {
    entries.push_back(p);
  }
  return entries;
}

std::wstring NameOf(const std::wstring& entry) { return entry.substr(0, entry.find(L'=', 1)); }

// Environment names ignore case on Windows, so Path and PATH must count as one variable. The
// ordinal comparison does not depend on the user's locale.
bool SameName(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The entries are copied during the call, since the executor's block need not outlive it.
std::vector<std::wstring> given_block;
DWORD given_flags = 0;

BOOL WINAPI BlockSeenCreateProcess(LPCWSTR application, LPWSTR command_line,
                                   LPSECURITY_ATTRIBUTES process_security,
                                   LPSECURITY_ATTRIBUTES thread_security, BOOL inherit,
                                   DWORD flags, LPVOID environment, LPCWSTR directory,
                                   LPSTARTUPINFOW startup, LPPROCESS_INFORMATION info) {
  given_flags = flags;
  given_block = EntriesOf(static_cast<const wchar_t*>(environment));
  return CreateProcessW(application, command_line, process_security, thread_security, inherit,
                        flags, environment, directory, startup, info);
}

// The block the child is given: the case's own environment, whose Path is
// spelt in another case, with the plan's two changes; the case's own
// environment stays as it was.
CHILD_CASE(ExecutorChildEnvironment) {
  ProcessCalls calls = Real();
  // Only the creation is watched. The other calls are real and unlogged, so the one line printed
  // below is the whole output.
  calls.create_process = &BlockSeenCreateProcess;
  launcher::LaunchPlan plan = PlanWithAFile();
  plan.environment = {{L"PATH", L"C:\\first;C:\\p"}, {L"RUNFILES_DIR", L"C:\\r"}};
  wchar_t* own = GetEnvironmentStringsW();
  // Copied into strings before the block is freed, so it can be compared with the environment
  // after the launch.
  const std::vector<std::wstring> before = EntriesOf(own);
  FreeEnvironmentStringsW(own);
  const launcher::ExitStatus status = ExecuteAndReport(calls, plan);

  std::vector<std::wstring> expected;
  // Builds the expected block independently of the executor: the case's own entries without the
  // two names, in whatever case they are spelt, then the plan's two values. A leftover Path or
  // Runfiles_Dir would make the lists differ.
  for (const std::wstring& entry : before) {
    if (!SameName(NameOf(entry), L"PATH") && !SameName(NameOf(entry), L"RUNFILES_DIR")) {
      expected.push_back(entry);
    }
  }
  expected.push_back(L"PATH=C:\\first;C:\\p");
  expected.push_back(L"RUNFILES_DIR=C:\\r");
  std::vector<std::wstring> given = given_block;
  // Both lists are sorted the same way, so this comparison is about content only. The order is
  // checked separately below on given_block, which is left as it was received.
  std::sort(expected.begin(), expected.end());
  std::sort(given.begin(), given.end());
  bool sorted = true;
  // Compares neighbours by name alone and without case. Starting at 1 means that an empty or
  // single-entry block counts as sorted.
  for (size_t i = 1; i < given_block.size(); ++i) {
    const std::wstring a = NameOf(given_block[i - 1]), b = NameOf(given_block[i]);
    sorted = sorted && CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                            static_cast<int>(b.size()), TRUE) != CSTR_GREATER_THAN;
  }
  // Read again after the launch: passing the changes by editing the launcher's own environment
  // would show up here.
  wchar_t* after = GetEnvironmentStringsW();
  const bool own_unchanged = EntriesOf(after) == before;
  FreeEnvironmentStringsW(after);
  // Each property gets its own flag, so a failure names what went wrong without dumping the
  // environment.
  printf("unicode=%d drive_entry=%d same_entries=%d sorted=%d own_unchanged=%d\n",
         (given_flags & CREATE_UNICODE_ENVIRONMENT) != 0,
         std::find(given_block.begin(), given_block.end(), L"=C:=C:\\users") != given_block.end(),
         given == expected, sorted, own_unchanged);
  fflush(stdout);
  ExitProcess(status);
}

TEST(ChildEnvironmentTest, TheLaunchersOwnWithThePlansChangesSortedAsWindowsDocuments) {
  TempDir dir;
  ProcessOptions options;
  // Path and Runfiles_Dir are spelt unlike the plan's PATH and RUNFILES_DIR, so they are replaced
  // only if names are matched without case. The entry for drive C must pass through unchanged,
  // although its name starts with an equals sign.
  options.env = {{L"EXECUTOR_TEST_DIR", dir.path()},
                 {L"FAKE_EXIT_CODE", L"4"},
                 {L"PATH", std::nullopt},
                 {L"Path", L"C:\\p"},
                 {L"=C:", L"C:\\users"},
                 {L"Runfiles_Dir", L"C:\\stale"},
                 {L"Z_AFTER_THE_LETTERS", L"z"}};
  ProcessResult r = RunChildCase("ExecutorChildEnvironment", options);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 4u);
  EXPECT_EQ(r.out, InTextMode("unicode=1 drive_entry=1 same_entries=1 sorted=1 own_unchanged=1\n"));
}

// ---- The windowed launcher's child ----

// What each standard handle of the child is: "copy" for an inheritable copy
// of the launcher's own handle that is in the handle list, "none" for null.
std::string Passed(HANDLE handle, DWORD which) {
  if (handle == nullptr) return "none";
  DWORD flags = 0;
  // A handle that cannot be queried counts as not inheritable, so a stale value is never reported
  // as a copy.
  const bool inheritable = GetHandleInformation(handle, &flags) && (flags & HANDLE_FLAG_INHERIT);
  bool listed = false;
  // Relies on SeenUpdateAttribute having run earlier in the same launch; before that the list is
  // empty and no handle counts as listed.
  for (HANDLE h : listed_handles) listed = listed || h == handle;
  // All three conditions matter: the handle must not be the launcher's own, it must be
  // inheritable, and it must be in the list, because a child started with a handle list inherits
  // only what is listed.
  if (handle != GetStdHandle(which) && inheritable && listed) return "copy";
  return "not a listed inheritable copy";
}

BOOL WINAPI SeenWindowedCreateProcess(LPCWSTR application, LPWSTR command_line,
                                      LPSECURITY_ATTRIBUTES process_security,
                                      LPSECURITY_ATTRIBUTES thread_security, BOOL inherit,
                                      DWORD flags, LPVOID environment, LPCWSTR directory,
                                      LPSTARTUPINFOW startup, LPPROCESS_INFORMATION info) {
  // The flag and the size must agree: with EXTENDED_STARTUPINFO_PRESENT, cb has to cover
  // STARTUPINFOEXW, otherwise the plain STARTUPINFOW.
  const bool extended = (flags & EXTENDED_STARTUPINFO_PRESENT) != 0;
  std::string line = "create_process flags=" + std::to_string(flags) +
                     " inherit=" + std::to_string(inherit) +
                     " size_ok=" +
                     std::to_string(startup->cb == (extended ? sizeof(STARTUPINFOEXW)
                                                             : sizeof(STARTUPINFOW)));
  // The three handle fields mean something only when this flag is set, so without it the line ends
  // at size_ok.
  if (startup->dwFlags & STARTF_USESTDHANDLES) {
    line += " in=" + Passed(startup->hStdInput, STD_INPUT_HANDLE) +
            " out=" + Passed(startup->hStdOutput, STD_OUTPUT_HANDLE) +
            " err=" + Passed(startup->hStdError, STD_ERROR_HANDLE);
  }
  Saw(line);
  return CreateProcessW(application, command_line, process_security, thread_security, inherit,
                        flags, environment, directory, startup, info);
}

// The calls go to %EXECUTOR_TEST_DIR%\calls.txt: a case without standard
// handles has no standard output to print them on.
void WriteCallsSeen() {
  std::string text;
  for (const std::string& call : calls_seen) text += call + "\n";
  WriteFileBytes(ExecutorTestDir() + L"\\calls.txt", text);
}

// Passing Subsystem::kWindows is what sets these cases apart from the earlier ones. The creation
// is watched by SeenWindowedCreateProcess in place of SeenCreateProcess, so started_child stays
// null here.
void ExecuteWindowed(launcher::ConsoleWindow console_window) {
  ProcessCalls calls = kSeen;
  calls.create_process = &SeenWindowedCreateProcess;
  launcher::LaunchPlan plan = PlanWithAFile();
  plan.console_window = console_window;
  const launcher::ExitStatus status =
      ExecuteAndReport(calls, plan, launcher::Subsystem::kWindows);
  // Written before ExitProcess, after which nothing of this case runs.
  WriteCallsSeen();
  ExitProcess(status);
}

CHILD_CASE(ExecutorWindowedChild) { ExecuteWindowed(launcher::ConsoleWindow::kShared); }
CHILD_CASE(ExecutorWindowedWindowlessChild) { ExecuteWindowed(launcher::ConsoleWindow::kNone); }
CHILD_CASE(ExecutorWindowedChildOfOnePipe) {
  // 2>&1: output and error are one handle, which the list may hold once.
  SetStdHandle(STD_ERROR_HANDLE, GetStdHandle(STD_OUTPUT_HANDLE));
  ExecuteWindowed(launcher::ConsoleWindow::kShared);
}

// Holds only the parts of the call list that vary: what comes before create_job, and what comes
// between resume and wait. The test adds the rest.
struct WindowedCase {
  const char* name;
  const char* child_case;
  bool without_standard_handles;
  std::string calls;  // up to the job's calls, which follow as always
  std::string after_resume;
};

void PrintTo(const WindowedCase& c, std::ostream* out) { *out << c.name; }

class WindowedChildTest : public ::testing::TestWithParam<WindowedCase> {};

// The list is read from the file, not from standard output, so one test body serves the rows with
// and without standard handles.
TEST_P(WindowedChildTest, StartedWithoutAWindowWithTheHandlesItIsGiven) {
  TempDir dir;
  ProcessOptions options;
  options.env = {{L"EXECUTOR_TEST_DIR", dir.path()},
                 {L"FAKE_EXIT_CODE", L"9"},
                 {L"FAKE_RECORD_DIR", dir.path()}};
  options.without_standard_handles = GetParam().without_standard_handles;
  const ProcessResult r = RunChildCase(GetParam().child_case, options);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 9u);
  EXPECT_EQ(ReadFileBytes(dir / L"calls.txt"),
            GetParam().calls + "create_job\n" + SetJob(kKillAndBreakaway) + "\nassign\nresume\n" +
                GetParam().after_resume + "wait\nexit_code\n" +
                SetJob(JOB_OBJECT_LIMIT_BREAKAWAY_OK) + "\n");
  EXPECT_EQ(ReadFakeRecords(dir.path(), L"fake_interpreter").size(), 1u);
}

const DWORD kSuspendedWithoutWindow = CREATE_SUSPENDED | CREATE_NO_WINDOW;

// Three distinct handles give a list of 3. With output and error on one pipe the list holds 2, and
// both fields still pass as copies. With nothing to pass there is no list, no extended flag and no
// inheritance. The windowless row has handles but passes none of them, and it alone expects no
// clear_start_feedback.
INSTANTIATE_TEST_SUITE_P(
    Children, WindowedChildTest,
    ::testing::Values(
        WindowedCase{"Redirected", "ExecutorWindowedChild", false,
                     "handle_list 1 3\ncreate_process flags=" +
                         std::to_string(kSuspendedWithoutWindow | EXTENDED_STARTUPINFO_PRESENT) +
                         " inherit=1 size_ok=1 in=copy out=copy err=copy\n",
                     "clear_start_feedback\n"},
        WindowedCase{"OutputAndErrorOnePipe", "ExecutorWindowedChildOfOnePipe", false,
                     "handle_list 1 2\ncreate_process flags=" +
                         std::to_string(kSuspendedWithoutWindow | EXTENDED_STARTUPINFO_PRESENT) +
                         " inherit=1 size_ok=1 in=copy out=copy err=copy\n",
                     "clear_start_feedback\n"},
        WindowedCase{"NothingToPass", "ExecutorWindowedChild", true,
                     "create_process flags=" + std::to_string(kSuspendedWithoutWindow) +
                         " inherit=0 size_ok=1\n",
                     "clear_start_feedback\n"},
        WindowedCase{"Windowless", "ExecutorWindowedWindowlessChild", false,
                     "create_process flags=" + std::to_string(kSuspendedWithoutWindow) +
                         " inherit=0 size_ok=1\n",
                     ""}),
    [](const ::testing::TestParamInfo<WindowedCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace zorvu::testing
