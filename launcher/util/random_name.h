// Random names for the temporary files of one launch.
#ifndef LAUNCHER_UTIL_RANDOM_NAME_H_
#define LAUNCHER_UTIL_RANDOM_NAME_H_

#include <cstddef>
#include <string>

#include "launcher/failure.h"

namespace zorvu::launcher {

// length characters from the 62 ASCII letters and digits, drawn without bias
// from the operating system's random source.
// Empty, with the reason in *failure, when the source fails.
std::wstring MakeRandomName(size_t length, Status* failure);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_UTIL_RANDOM_NAME_H_
