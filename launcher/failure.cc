#include "launcher/failure.h"

#include <cstdarg>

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

HeldFailure::HeldFailure(Failure&& failure) : held(new Failure(std::move(failure))) {}

void HeldFailure::Release(Failure* failure) { delete failure; }

template Failure Fail(const char* format, ...);
template Failure Fail(const wchar_t* format, ...);

}  // namespace zorvu::launcher
