// rand_s must be asked for before the C runtime's header is first read.
#define _CRT_RAND_S
#include <stdlib.h>

#include "launcher/util/random_name.h"

#include <cstdint>
#include <string>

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

std::wstring MakeNameWith(size_t length, DrawFunction draw, Status* failure) {
  // The launcher has no other source to fall back on. After a failure the
  // draws give a value that the index never rejects, so the name ends.
  auto next = [draw, failure] {
    uint32_t value = ~uint32_t{0};
    std::string reason;
    if (!*failure && !draw(&value, &reason)) {
      FailInto(failure, "Failed to draw a random name: %hs", reason.c_str());
    }
    return value;
  };
  std::wstring name = MakeNameFrom(length, next);
  if (*failure) name.clear();
  return name;
}

}  // namespace internal

std::wstring MakeRandomName(size_t length, Status* failure) {
  if (length == 0) return std::wstring();
  return internal::MakeNameWith(length, DrawFromSystem, failure);
}

}  // namespace zorvu::launcher
