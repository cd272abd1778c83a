// A launch that cannot go on, as a value: what stops it travels back to the
// entry point, the one place that reports it and chooses the exit code.
#ifndef LAUNCHER_FAILURE_H_
#define LAUNCHER_FAILURE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace zorvu::launcher {

using ExitStatus = uint32_t;

struct Failure {
  // The text after "LAUNCHER ERROR: ", without the closing line feed.
  std::wstring message;
  ExitStatus exit_code = 1;
};

// A Failure of exit code 1 from one of the launcher's printf-style formats
// (util/format_text.h): wide, or ASCII whose bytes become characters.
template <typename Char>
Failure Fail(const Char* format, ...);

// A value, or the failure that stopped it. No exception and no variant: the
// launcher links no exception runtime.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: a value is a result
  Result(Failure failure) : failure_(std::move(failure)) {}  // NOLINT: so is a failure

  bool ok() const { return value_.has_value(); }
  // Only when ok().
  T& value() { return *value_; }
  const T& value() const { return *value_; }
  // Only when !ok().
  Failure& failure() { return failure_; }
  const Failure& failure() const { return failure_; }

 private:
  std::optional<T> value_;
  Failure failure_;
};

// What a step that yields nothing returns: nothing, or its failure.
using Status = std::optional<Failure>;

}  // namespace zorvu::launcher

#endif  // LAUNCHER_FAILURE_H_
