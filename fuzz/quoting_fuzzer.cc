// The launcher's quoting against a splitter written here from the C
// runtime's rules: any list of arguments, quoted and joined with blanks,
// splits back into exactly that list.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/utf16_input.h"
#include "launcher/rules/command_line.h"

namespace {

using zorvu::fuzz::Check;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The arguments after the program name, as the Windows C runtime (and
// CommandLineToArgvW) splits them: blanks and tabs separate outside quotes;
// 2n backslashes before a quote give n and the quote opens or closes a
// quoted part, 2n+1 give n and a literal quote; other backslashes are
// literal. Inside a quoted part, "" gives a literal quote.
std::vector<std::u16string> Split(const std::u16string& line) {
  std::vector<std::u16string> arguments;
  size_t i = 0;
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) return arguments;
    std::u16string argument;
    bool quoted = false;
    while (i < line.size() && (quoted || !IsBlank(line[i]))) {
      size_t backslashes = 0;
      while (i < line.size() && line[i] == u'\\') {
        ++backslashes;
        ++i;
      }
      if (i < line.size() && line[i] == u'"') {
        argument.append(backslashes / 2, u'\\');
        if (backslashes % 2 == 1) {
          argument.push_back(u'"');
        } else if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
          argument.push_back(u'"');
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        argument.append(backslashes, u'\\');
        if (i < line.size() && (quoted || !IsBlank(line[i]))) argument.push_back(line[i++]);
      }
    }
    arguments.push_back(argument);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::u16string> arguments =
      zorvu::fuzz::PiecesAtNul(zorvu::fuzz::Utf16Of(data, size));
  // The launcher's wide text; the host's 32-bit wchar_t holds the same units.
  std::vector<std::wstring> wide;
  std::vector<std::wstring> quoted;
  for (const std::u16string& argument : arguments) {
    wide.emplace_back(argument.begin(), argument.end());
    quoted.push_back(zorvu::launcher::QuoteWindowsArgument(wide.back()));
    // Text without blank, tab or quote is passed as it is.
    if (!argument.empty() && argument.find_first_of(u" \t\"") == std::u16string::npos) {
      Check(quoted.back() == wide.back());
    }
  }
  const std::wstring line = zorvu::launcher::CommandLineText(L"C:\\x.exe", quoted);
  // The executable is always in quotes and never quoted further.
  const std::wstring program = L"\"C:\\x.exe\"";
  Check(line.compare(0, program.size(), program) == 0);
  std::u16string rest(line.begin() + program.size(), line.end());
  Check(Split(rest) == arguments);
  return 0;
}
