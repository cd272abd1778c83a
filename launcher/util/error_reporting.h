// The launcher's own failure reports: "LAUNCHER ERROR: " + message + line feed
// on standard error, written in the C runtime's UTF-8 text mode.
//
// Formats are the launcher's own printf-style forms (format_text.h): %ls takes
// a wide string, %hs an 8-bit string whose bytes become characters of the
// same values, %% a percent sign.
#ifndef LAUNCHER_UTIL_ERROR_REPORTING_H_
#define LAUNCHER_UTIL_ERROR_REPORTING_H_

#include <cstdarg>
#include <cstdint>
#include <string>

namespace zorvu::launcher {

// Each format is wide or ASCII (format_text.h).
template <typename Char>
void ReportError(const Char* format, ...);
// The same report for a message already made (a Failure's, failure.h).
void ReportErrorText(const std::wstring& message);
// Ends the run as an uncaught exception did: one internal-failure line,
// reported as the other failures are, then abort (exit code 3). It allocates nothing on its way to standard error,
// for it also ends a failed allocation.
[[noreturn]] void EndWithInternalFailure();
// The calling thread's last Windows error as 8-bit text; empty for 0.
std::string LastErrorText();

// Text already made, whole lines, on standard error, written as the failure
// reports are (the launch explanation uses it); kept in the held text
// instead while there is one.
void WriteErrorText(const std::wstring& text);
// Makes held (or none) the text WriteErrorText keeps to; gives the one
// before. Only planning holds, and it reports nothing: its failures reach
// the entry point as values, after what it said. The internal failure, which
// may come at any time, writes what was kept first.
std::wstring* HoldErrorText(std::wstring* held);

// Writes wide text to standard output in UTF-8 text mode and restores the
// mode afterwards. False when a write or the flush failed.
template <typename Char>
bool PrintToStdout(const Char* format, ...);
// The same for a text already made, written as it is (the print modes use
// it); on a failure *error is the system's code for it.
bool PrintTextToStdout(const std::wstring& text, uint32_t* error);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_UTIL_ERROR_REPORTING_H_
