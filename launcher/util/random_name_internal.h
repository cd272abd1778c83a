// The parts of MakeRandomName that a test drives with a source of its own.
#ifndef LAUNCHER_UTIL_RANDOM_NAME_INTERNAL_H_
#define LAUNCHER_UTIL_RANDOM_NAME_INTERNAL_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "launcher/failure.h"

namespace zorvu::launcher::internal {

// ASCII, so narrow (docs/size.md).
constexpr char kNameAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr uint32_t kNameAlphabetSize = 62;
// 2^32 mod 62: that many low products would favour some indexes.
constexpr uint32_t kRejectBelow = static_cast<uint32_t>((uint64_t{1} << 32) % kNameAlphabetSize);

// Multiply-and-reject: the upper half of 62 * r is an index in [0, 62); r is
// drawn again when the lower half falls below 2^32 mod 62, which leaves every
// index exactly the same number of accepted values of r.
template <typename Draw>
uint32_t DrawAlphabetIndex(Draw& draw) {
  for (;;) {
    const uint64_t product = uint64_t{draw()} * kNameAlphabetSize;
    if (static_cast<uint32_t>(product) >= kRejectBelow) return static_cast<uint32_t>(product >> 32);
  }
}

// draw() yields one uniform 32-bit value per call.
template <typename Draw>
std::wstring MakeNameFrom(size_t length, Draw& draw) {
  std::wstring name;
  name.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    name.push_back(static_cast<wchar_t>(kNameAlphabet[DrawAlphabetIndex(draw)]));
  }
  return name;
}

// One 32-bit value from a random source into *value; false and a reason when
// the source fails.
using DrawFunction = bool (*)(uint32_t* value, std::string* reason);

// A name drawn from draw; empty, with "Failed to draw a random name: ..." in
// *failure, when the source fails: no partial name.
std::wstring MakeNameWith(size_t length, DrawFunction draw, Status* failure);

}  // namespace zorvu::launcher::internal

#endif  // LAUNCHER_UTIL_RANDOM_NAME_INTERNAL_H_
