// The launcher's quoting against a splitter written here from the C
// runtime's rules: any list of arguments, quoted and joined with blanks,
// splits back into exactly that list.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/utf16_input.h"
#include "launcher/quoting.h"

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
  std::u16string line;
  for (const std::u16string& argument : arguments) {
    std::u16string quoted = zorvu::launcher::QuoteCommandLineArgument(argument);
    // Text without blank, tab or quote is passed as it is.
    if (!argument.empty() && argument.find_first_of(u" \t\"") == std::u16string::npos) {
      Check(quoted == argument);
    }
    if (!line.empty()) line.push_back(u' ');
    line += quoted;
  }
  Check(Split(line) == arguments);
  return 0;
}
