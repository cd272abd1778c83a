#include "launcher/util/random_name.h"

#include <cstdint>
#include <exception>
#include <random>
#include <string>

#include "launcher/util/error_reporting.h"
#include "launcher/util/random_name_internal.h"

namespace zorvu::launcher {
namespace {

std::wstring MakeNameFromSystemSource(size_t length) {
  // No seed and no state kept: every value comes from the system's source.
  std::random_device device;
  auto draw = [&device] { return static_cast<uint32_t>(device()); };
  return internal::MakeNameFrom(length, draw);
}

}  // namespace

namespace internal {

std::wstring MakeNameOrExit(size_t length, std::wstring (*make)(size_t)) {
  // The launcher has no other source to fall back on.
  try {
    return make(length);
  } catch (const std::exception& error) {
    ReportErrorAndExit(L"Failed to draw a random name: %hs", error.what());
  } catch (...) {
    ReportErrorAndExit(L"Failed to draw a random name: unknown failure");
  }
}

}  // namespace internal

std::wstring MakeRandomName(size_t length) {
  if (length == 0) return std::wstring();
  return internal::MakeNameOrExit(length, MakeNameFromSystemSource);
}

}  // namespace zorvu::launcher
