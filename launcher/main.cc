// The entry point: observe once, plan, carry the plan out. The one place
// that reports a failure and chooses the exit code.
#include "launcher/platform/windows.h"

#include <memory>

#include "launcher/execute/console_events.h"
#include "launcher/execute/launch_removals.h"
#include "launcher/execute/executor.h"
#include "launcher/explain.h"
#include "launcher/explain_launch_data.h"
#include "launcher/format_text.h"
#include "launcher/observe/launch_data.h"
#include "launcher/rules/launch_keys.h"
#include "launcher/observe/launch_inputs.h"
#include "launcher/plan/plan_launch.h"
#include "launcher/util/error_reporting.h"
#include "launcher/util/paths.h"
#include "src/main/cpp/util/exit_codes.h"
#include "src/main/cpp/util/file_windows.h"
#include "zorvu/version.h"

namespace zorvu::launcher {
namespace {

constexpr DWORD kOwnPathBufferSize = 0x8000;

ExitStatus Report(const Failure& failure) {
  ReportErrorText(failure.message);
  return failure.exit_code;
}

// Empty when the system cannot tell.
std::wstring OwnPath(Status* failure) {
  std::unique_ptr<wchar_t[]> buffer(new wchar_t[kOwnPathBufferSize]());
  const DWORD length = GetModuleFileNameW(nullptr, buffer.get(), kOwnPathBufferSize);
  if (length == 0 || length >= kOwnPathBufferSize) return std::wstring();
  Status warning;
  std::wstring path = LongFormPath(std::wstring(buffer.get(), length), failure, &warning);
  // The launch goes on with the absolute form.
  if (warning) ReportErrorText(warning->message);
  return path;
}

// The launcher's own path and the launch data it carries; what stops the
// launch before them in *failure.
void ObserveOwnFile(std::wstring* own_path, LaunchInfoMap* launch_info, Status* failure) {
  *own_path = OwnPath(failure);
  if (*failure) return;
  if (own_path->empty()) {
    *failure = Fail("Failed to obtain executable filename");
    return;
  }
  Explain("executable: %ls", *own_path);
  if (!LaunchBlockReader::LoadLaunchInfo(*own_path, launch_info, failure)) {
    AppendReport(failure, "Failed to parse launch info.");
  }
}

ExitStatus Main(int argc, wchar_t* argv[]) {
  StartExplaining();
  Explain("launcher version " ZORVU_VERSION);
  std::wstring own_path;
  LaunchInfoMap launch_info;
  {
    Status failure;
    ObserveOwnFile(&own_path, &launch_info, &failure);
    if (failure) return Report(*failure);
  }
  ExplainLaunchData(launch_info);
  auto binary_type = launch_info.find(launch_data::kBinaryType);
  if (binary_type == launch_info.end()) {
    return Report(Fail("Cannot find key \"%hs\" from launch data.", launch_data::kBinaryType));
  }
  const Planner planner = PlannerFor(binary_type->second);
  if (!planner) return Report(Fail("Unknown binary type, cannot launch anything."));

  uint32_t error = 0;
  std::wstring working_directory = mintu_util::WorkingDirectoryW(&error);
  if (working_directory.empty()) {
    // The path library's own line: no prefix, standard error only.
    WriteErrorText(FormatText("FATAL: GetCurrentDirectoryW failed (error %lu)\n",
                              static_cast<unsigned long>(error)));
    return mintu_util::kExitFileSystemFailure;
  }
  RunId run_id;
  const LaunchInputs inputs{std::move(own_path),
                            std::vector<std::wstring>(argv, argv + argc),
                            launch_info,
                            ObserveEnvironment(),
                            std::move(working_directory),
                            DiskFileQuery(),
                            run_id};
  ExplanationLines explanation;
  Result<LaunchPlan> plan = PlanLaunch(inputs, planner, &explanation);
  explanation.Write();
  if (!plan.ok()) return Report(plan.failure());
  ExitStatus status = 0;
  {
    // The launch's files go when this does: after the report of what
    // stopped the launch.
    LaunchRemovals removals;
    const Result<ExitStatus> end =
        ExecuteLaunch(plan.value(), plan.value().quoted_arguments, &removals);
    status = end.ok() ? end.value() : Report(end.failure());
  }
  return ExitStatusAfterConsoleEvents(status);
}

}  // namespace
}  // namespace zorvu::launcher

// The cast keeps all 32 bits: a status such as 0xC0000005 becomes a negative int but is the same
// exit code to Windows.
int wmain(int argc, wchar_t* argv[]) { return static_cast<int>(zorvu::launcher::Main(argc, argv)); }
