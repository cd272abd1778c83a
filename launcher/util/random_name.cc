// rand_s must be asked for before the C runtime's header is first read.
#define _CRT_RAND_S
#include <stdlib.h>

#include "launcher/util/random_name.h"

#include <cstdint>
#include <string>

#include "launcher/util/error_reporting.h"
#include "launcher/util/random_name_internal.h"
#include "src/main/cpp/text/decimal.h"

namespace zorvu::launcher {
namespace {

// rand_s is the system's non-deterministic source itself (RtlGenRandom), with
// nothing seeded and no state kept, and unlike std::random_device it reports
// a failure as a value.
bool DrawFromSystem(uint32_t* value, std::string* reason) {
  unsigned int drawn = 0;
  const errno_t error = rand_s(&drawn);
  if (error != 0) {
    *reason = "rand_s failed with error ";
    text::AppendSignedDecimal(error, reason);
    return false;
  }
  *value = drawn;
  return true;
}

}  // namespace

namespace internal {

std::wstring MakeNameOrExit(size_t length, DrawFunction draw) {
  // The launcher has no other source to fall back on.
  auto next = [draw] {
    uint32_t value = 0;
    std::string reason;
    if (!draw(&value, &reason)) {
      ReportErrorAndExit("Failed to draw a random name: %hs", reason.c_str());
    }
    return value;
  };
  return MakeNameFrom(length, next);
}

}  // namespace internal

std::wstring MakeRandomName(size_t length) {
  if (length == 0) return std::wstring();
  return internal::MakeNameOrExit(length, DrawFromSystem);
}

}  // namespace zorvu::launcher
