// Quoting, the command line, and the child process of a launch.
#include <windows.h>

#include <memory>

#include "launcher/launcher_base.h"
#include "launcher/util/env.h"
#include "launcher/util/error_reporting.h"
#include "src/main/cpp/util/scoped_handle.h"

namespace zorvu::launcher {
namespace {

constexpr wchar_t kPrintCommandFlag[] = L"--print_launcher_command";

void PrintCommand(const std::wstring& executable, const std::vector<std::wstring>& quoted) {
  std::wstring text = executable + L"\n";
  for (const std::wstring& argument : quoted) text += argument + L"\n";
  PrintToStdout(L"%ls", text.c_str());
}

}  // namespace

// The inverse of the C runtime's splitting (and CommandLineToArgvW's): only
// blanks and tabs separate, and only backslashes right before a quote, or
// before the closing quote, need doubling.
std::wstring BinaryLauncherBase::QuoteArgument(const std::wstring& argument) const {
  if (argument.empty()) return L"\"\"";
  if (argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring quoted;
  quoted.reserve(argument.size() + 2);
  quoted.push_back(L'"');
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      quoted.append(2 * backslashes + 1, L'\\');
    } else {
      quoted.append(backslashes, L'\\');
    }
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(2 * backslashes, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

void BuildCommandLine(const std::wstring& executable,
                      const std::vector<std::wstring>& quoted_arguments, wchar_t* buffer) {
  std::wstring text = L"\"" + executable + L"\"";
  for (const std::wstring& argument : quoted_arguments) {
    text.push_back(L' ');
    text += argument;
  }
  if (text.size() > kMaxCommandLine) {
    ReportErrorAndExit(L"Command line too long: %ls", text.c_str());
  }
  text.copy(buffer, text.size());
  buffer[text.size()] = L'\0';
}

ExitStatus BinaryLauncherBase::RunChildProcess(const std::wstring& executable,
                                               const std::vector<std::wstring>& arguments,
                                               bool suppress_console_window) {
  std::vector<std::wstring> quoted;
  quoted.reserve(arguments.size());
  bool print_only = false;
  for (const std::wstring& argument : arguments) {
    quoted.push_back(QuoteArgument(argument));
    print_only = print_only || quoted.back() == kPrintCommandFlag;
  }
  if (print_only) {
    PrintCommand(executable, quoted);
    return 0;
  }

  if (symlink_runfiles_enabled || manifest_file.empty()) {
    WriteEnvVar(L"RUNFILES_DIR", runfiles_dir);
  } else {
    WriteEnvVar(L"RUNFILES_MANIFEST_ONLY", L"1");
    WriteEnvVar(L"RUNFILES_MANIFEST_FILE", manifest_file);
  }

  std::unique_ptr<wchar_t[]> command_line(new wchar_t[kMaxCommandLine + 1]);
  BuildCommandLine(executable, quoted, command_line.get());

  STARTUPINFOW startup_info = {};
  startup_info.cb = sizeof(startup_info);
  PROCESS_INFORMATION process_info = {};
  if (!CreateProcessW(nullptr, command_line.get(), nullptr, nullptr, FALSE,
                      suppress_console_window ? CREATE_NO_WINDOW : 0, nullptr, nullptr,
                      &startup_info, &process_info)) {
    const DWORD error = GetLastError();
    const std::string reason = LastErrorText();
    ReportError(L"Cannot launch process: %ls\nReason: %hs", command_line.get(), reason.c_str());
    return error;
  }
  mintu_util::ScopedHandle process(process_info.hProcess);
  mintu_util::ScopedHandle thread(process_info.hThread);
  WaitForSingleObject(process.Get(), INFINITE);
  DWORD exit_code = 0;
  GetExitCodeProcess(process.Get(), &exit_code);
  return exit_code;
}

}  // namespace zorvu::launcher
