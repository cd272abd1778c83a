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

// What begins each of the launcher's failure lines.
inline constexpr wchar_t kErrorPrefix[] = L"LAUNCHER ERROR: ";

struct Failure {
  // The text after "LAUNCHER ERROR: ", without the closing line feed; a
  // failure with a cause (After) holds the cause's line first.
  std::wstring message;
  ExitStatus exit_code = 1;
};

// A Failure of exit code 1 from one of the launcher's printf-style formats
// (util/format_text.h): wide, or ASCII whose bytes become characters.
template <typename Char>
Failure Fail(const Char* format, ...);


// A failure kept on the heap, or none: a step that went well carries one
// null pointer, and its end is one test and no string's (docs/size.md).
class HeldFailure {
 public:
  HeldFailure() = default;
  explicit HeldFailure(Failure&& failure);
  HeldFailure(HeldFailure&& other) noexcept : held(other.held) { other.held = nullptr; }
  HeldFailure& operator=(HeldFailure&& other) noexcept {
    std::swap(held, other.held);
    return *this;
  }
  ~HeldFailure() {
    if (held != nullptr) Release(held);
  }

  bool empty() const { return held == nullptr; }
  Failure& get() const { return *held; }

 private:
  static void Release(Failure* failure);

  Failure* held = nullptr;
};

// A value, or the failure that stopped it. No exception and no variant: the
// launcher links no exception runtime.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T&& value) : value_(std::move(value)) {}            // NOLINT: a value is a result
  Result(const T& value) : value_(value) {}                  // NOLINT: so is a copy
  Result(Failure failure) : failure_(std::move(failure)) {}  // NOLINT: so is a failure
  // Another step's failure, passed on (TakeFailure).
  Result(HeldFailure&& failure) : failure_(std::move(failure)) {}  // NOLINT: as Failure

  bool ok() const { return value_.has_value(); }
  // Only when ok().
  T& value() { return *value_; }
  const T& value() const { return *value_; }
  // Only when !ok().
  Failure& failure() { return failure_.get(); }
  const Failure& failure() const { return failure_.get(); }
  // The failure for a result of another type: passing it on copies nothing.
  HeldFailure&& TakeFailure() { return std::move(failure_); }

 private:
  std::optional<T> value_;
  HeldFailure failure_;
};

// What a step that yields nothing returns: nothing, or its failure. Reads
// like std::optional<Failure>.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(std::nullopt_t) {}                                        // NOLINT: no failure
  Status(Failure failure) : failure_(std::move(failure)) {}        // NOLINT: a failure
  Status(HeldFailure&& failure) : failure_(std::move(failure)) {}  // NOLINT: as Failure

  bool has_value() const { return !failure_.empty(); }
  explicit operator bool() const { return has_value(); }
  Failure& operator*() const { return failure_.get(); }
  Failure* operator->() const { return &failure_.get(); }
  HeldFailure&& TakeFailure() { return std::move(failure_); }

 private:
  HeldFailure failure_;
};

// The failure of one of the launcher's formats, as Fail makes it, into *status:
// one call at the failing step.
template <typename Char>
void FailInto(Status* status, const Char* format, ...);

// Adds to the failure in *status (there must be one) the line of the
// failure it led to: an ASCII text, reported after the cause's line.
void AppendReport(Status* status, const char* line);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_FAILURE_H_
