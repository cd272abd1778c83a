// The Windows command line of a child: how one argument is quoted, and how
// the executable and the quoted arguments are joined. Portable: no system
// calls.
#ifndef LAUNCHER_COMMAND_LINE_H_
#define LAUNCHER_COMMAND_LINE_H_

#include <string>
#include <vector>

namespace zorvu::launcher {

// The inverse of the C runtime's splitting (and CommandLineToArgvW's): only
// blanks and tabs separate, and only backslashes right before a quote, or
// before the closing quote, need doubling. An argument without blank, tab or
// quote stays as it is.
std::wstring QuoteWindowsArgument(const std::wstring& argument);

// The executable in double quotes (never passed through the quoting above),
// then a blank and each quoted argument.
std::wstring CommandLineText(const std::wstring& executable,
                             const std::vector<std::wstring>& quoted_arguments);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_COMMAND_LINE_H_
