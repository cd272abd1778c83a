#include "launcher/rules/command_line.h"

#include "launcher/util/bounded_text.h"

namespace zorvu::launcher {
namespace {

// The quoting proper; a function of its own for size (docs/size.md).
std::wstring Quoted(const std::wstring& argument) {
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

}  // namespace

std::wstring QuoteWindowsArgument(const std::wstring& argument) {
  if (argument.empty()) return L"\"\"";
  if (argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  return Quoted(argument);
}

std::wstring CommandLineText(const std::wstring& executable,
                             const std::vector<std::wstring>& quoted_arguments) {
  // Appended in place (docs/size.md).
  std::wstring text = L"\"";
  text += executable;
  text.push_back(L'"');
  for (const std::wstring& argument : quoted_arguments) {
    text.push_back(L' ');
    text += argument;
  }
  return text;
}

Result<std::wstring> BuildCommandLine(const std::wstring& executable,
                                      const std::vector<std::wstring>& quoted_arguments) {
  std::wstring text = CommandLineText(executable, quoted_arguments);
  if (text.size() <= kMaxCommandLine) return text;
  return Fail("Command line too long: %ls", BoundedText(text).c_str());
}

}  // namespace zorvu::launcher
