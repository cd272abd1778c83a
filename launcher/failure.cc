/*
 * Builds failures of exit code 1 from formats, adds follow-up lines to them, and holds both the
 * new and the delete behind HeldFailure.
 */
#include "launcher/failure.h"

#include <cstdarg>
#include <utility>

#include "launcher/format_text.h"

namespace zorvu::launcher {

template <typename Char>
Failure Fail(const Char* format, ...) {
  va_list args;
  va_start(args, format);
  Failure failure{FormatTextV(format, args), 1};
  va_end(args);
  return failure;
}

void AppendReport(Status* status, const char* line) {
  std::wstring& message = (*status)->message;
  // A message "a" and a line "b" become "a", a line feed and "LAUNCHER ERROR: b", with no closing
  // line feed.
  message += L'\n';
  message += kErrorPrefix;
  while (*line != '\0') message += static_cast<wchar_t>(*line++);
}

template <typename Char>
void FailInto(Status* status, const Char* format, ...) {
  va_list args;
  va_start(args, format);
  *status = Failure{FormatTextV(format, args), 1};
  va_end(args);
}

HeldFailure::HeldFailure(Failure&& failure) : held(new Failure(std::move(failure))) {}

void HeldFailure::Release(Failure* failure) { delete failure; }

// The template bodies are visible only here, so callers link against these two character types.
template Failure Fail(const char* format, ...);
template Failure Fail(const wchar_t* format, ...);
template void FailInto(Status* status, const char* format, ...);
template void FailInto(Status* status, const wchar_t* format, ...);

}  // namespace zorvu::launcher
