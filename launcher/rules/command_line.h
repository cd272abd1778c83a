// The Windows command line of a child: how one argument is quoted, how the
// executable and the quoted arguments are joined, and how long the line may
// be. Portable: no system calls.
#ifndef LAUNCHER_RULES_COMMAND_LINE_H_
#define LAUNCHER_RULES_COMMAND_LINE_H_

#include <cstddef>
#include <string>
#include <vector>

#include "launcher/failure.h"

namespace zorvu::launcher {

// The command line may use at most this many characters (the buffer holds one
// more, for the NUL). Windows' 32,767 counts the NUL; Wine passes a longer line
// on cut short, without an error.
constexpr size_t kMaxCommandLine = 32766;

// The inverse of the C runtime's splitting (and CommandLineToArgvW's): only
// blanks and tabs separate, and only backslashes right before a quote, or
// before the closing quote, need doubling. An argument without blank, tab or
// quote stays as it is.
std::wstring QuoteWindowsArgument(const std::wstring& argument);

// The executable in double quotes (never passed through the quoting above),
// then a blank and each quoted argument.
std::wstring CommandLineText(const std::wstring& executable,
                             const std::vector<std::wstring>& quoted_arguments);

// CommandLineText, or "Command line too long" beyond kMaxCommandLine units.
Result<std::wstring> BuildCommandLine(const std::wstring& executable,
                                      const std::vector<std::wstring>& quoted_arguments);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_RULES_COMMAND_LINE_H_
