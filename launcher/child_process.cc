// The base's share of a child launch: quoting, the command line, and handing
// the plan to the executor.
#include "launcher/command_line.h"
#include "launcher/executor.h"
#include "launcher/launcher_base.h"
#include "launcher/util/bounded_text.h"
#include "launcher/util/error_reporting.h"

namespace zorvu::launcher {

std::wstring BinaryLauncherBase::QuoteArgument(const std::wstring& argument) const {
  return QuoteWindowsArgument(argument);
}

std::wstring CommandLineOrExit(const std::wstring& executable,
                               const std::vector<std::wstring>& quoted_arguments) {
  std::wstring text = CommandLineText(executable, quoted_arguments);
  if (text.size() > kMaxCommandLine) {
    ReportErrorAndExit("Command line too long: %ls", BoundedText(text).c_str());
  }
  return text;
}

void BuildCommandLine(const std::wstring& executable,
                      const std::vector<std::wstring>& quoted_arguments, wchar_t* buffer) {
  const std::wstring text = CommandLineOrExit(executable, quoted_arguments);
  text.copy(buffer, text.size());
  buffer[text.size()] = L'\0';
}

ExitStatus BinaryLauncherBase::RunChildProcess(LaunchPlan&& plan) {
  for (EnvironmentChange& change :
       RunfilesEnvironment({symlink_runfiles_enabled, manifest_file, runfiles_dir})) {
    plan.environment.push_back(std::move(change));
  }
  std::vector<std::wstring> quoted;
  quoted.reserve(plan.arguments.size());
  for (const std::wstring& argument : plan.arguments) quoted.push_back(QuoteArgument(argument));
  return ExecuteLaunch(plan, quoted);
}

}  // namespace zorvu::launcher
