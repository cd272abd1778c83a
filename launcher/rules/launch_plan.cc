#include "launcher/rules/launch_plan.h"

#include <utility>

namespace zorvu::launcher {

PrintMode PrintModeOf(const std::vector<std::wstring>& arguments) {
  // Quoting leaves this argument as it is and gives no other argument its
  // spelling, so the unquoted list decides as the quoted one would.
  for (const std::wstring& argument : arguments) {
    if (argument == L"--print_launcher_command") return PrintMode::kCommand;
  }
  return PrintMode::kNone;
}

LaunchPlan PlanChild(const std::wstring& executable, std::vector<std::wstring> arguments) {
  LaunchPlan plan;
  plan.executable = executable;
  plan.print_mode = PrintModeOf(arguments);
  plan.arguments = std::move(arguments);
  return plan;
}

std::wstring PrintedText(const std::wstring& executable, PrintMode mode,
                         const std::vector<std::wstring>& quoted_arguments) {
  std::wstring text = executable;
  text += L'\n';
  if (mode != PrintMode::kCommand) return text;
  for (const std::wstring& argument : quoted_arguments) {
    text += argument;
    text += L'\n';
  }
  return text;
}

std::vector<EnvironmentChange> RunfilesEnvironment(const RunfilesLocation& runfiles) {
  if (runfiles.symlink_runfiles_enabled || runfiles.manifest_file.empty()) {
    return {{L"RUNFILES_DIR", runfiles.runfiles_dir}};
  }
  return {{L"RUNFILES_MANIFEST_ONLY", L"1"}, {L"RUNFILES_MANIFEST_FILE", runfiles.manifest_file}};
}

}  // namespace zorvu::launcher
