// The utility library's log facility. Its only real use is the fatal path:
// a FATAL entry prints one line on standard error and ends the process.
#ifndef SRC_MAIN_CPP_UTIL_LOGGING_H_
#define SRC_MAIN_CPP_UTIL_LOGGING_H_

#include <cstdint>
#include <string>

namespace mintu_util {

// Code that includes <windows.h> must define NOGDI, as
// launcher/platform/windows.h does, or wingdi.h's ERROR macro collides with
// the enumerator of the same name.
enum LogSeverity : int { INFO = 0, USER = 1, WARNING = 2, ERROR = 3, FATAL = 4 };

// Exit codes with which the library ends the process.
constexpr int kExitFileSystemFailure = 36;
constexpr int kExitInternalFailure = 37;

const char* LogLevelName(LogSeverity level);

// One log statement: construct, insert, and the entry is emitted when the
// temporary dies at the end of the statement. Emitting FATAL does not return.
class LogEntry {
 public:
  LogEntry(LogSeverity severity, int exit_code);
  ~LogEntry();
  LogEntry(const LogEntry&) = delete;
  LogEntry& operator=(const LogEntry&) = delete;

  LogEntry& operator<<(const char* text);
  LogEntry& operator<<(const std::string& text);
  LogEntry& operator<<(uint32_t number);
  LogEntry& operator<<(const std::wstring& text);  // converted to UTF-8

 private:
  LogSeverity severity;
  int exit_code;
  std::string text;
};

}  // namespace mintu_util

#endif  // SRC_MAIN_CPP_UTIL_LOGGING_H_
