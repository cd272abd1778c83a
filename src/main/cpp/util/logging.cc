// The log facility: one line on standard error, and the end of the process
// for FATAL entries.
#include "src/main/cpp/util/logging.h"

#include <cstdio>
#include <cstdlib>

#include "src/main/cpp/text/decimal.h"
#include "src/main/cpp/util/strings.h"

namespace mintu_util {
namespace {

constexpr const char* kLevelNames[] = {"INFO", "USER", "WARNING", "ERROR", "FATAL"};
constexpr int kLevelCount = sizeof(kLevelNames) / sizeof(kLevelNames[0]);

}  // namespace

const char* LogLevelName(LogSeverity level) {
  if (static_cast<int>(level) < 0 || static_cast<int>(level) >= kLevelCount) {
    LogEntry(FATAL, kExitInternalFailure)
        << "CHECK failed: static_cast<int>(level) < 5: "
        << "LogLevelName: level out of range, there are only 5 levels.";
  }
  return kLevelNames[level];
}

// The prefix goes into the buffer first, so that the line leaves in one write.
// A severity out of range dies here, in LogLevelName.
LogEntry::LogEntry(LogSeverity severity, int exit_code) : severity(severity), exit_code(exit_code) {
  if (severity != INFO && severity != USER) {
    text = LogLevelName(severity);
    text += ": ";
  }
}

LogEntry::~LogEntry() {
  if (severity != INFO) {
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
  if (severity == FATAL) std::exit(exit_code);
}

LogEntry& LogEntry::operator<<(const char* piece) {
  text += piece;
  return *this;
}

LogEntry& LogEntry::operator<<(const std::string& piece) {
  text += piece;
  return *this;
}

LogEntry& LogEntry::operator<<(uint32_t number) {
  zorvu::text::AppendDecimal(number, &text);
  return *this;
}

LogEntry& LogEntry::operator<<(const std::wstring& piece) {
  text += WstringToCstring(piece);
  return *this;
}

}  // namespace mintu_util
