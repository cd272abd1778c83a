#include "launcher/observe/run_id.h"

#include "launcher/util/random_name.h"

namespace zorvu::launcher {
namespace {

constexpr size_t kRunIdLength = 10;

std::wstring DrawFromSystem(Status* failure) { return MakeRandomName(kRunIdLength, failure); }

}  // namespace

RunId::RunId() : draw(DrawFromSystem) {}

}  // namespace zorvu::launcher
