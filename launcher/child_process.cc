// The command line of a child launch.
#include "launcher/command_line.h"
#include "launcher/launcher_base.h"
#include "launcher/util/bounded_text.h"
#include "launcher/util/error_reporting.h"

namespace zorvu::launcher {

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

}  // namespace zorvu::launcher
