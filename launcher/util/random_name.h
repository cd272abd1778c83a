// Random names for the temporary files of one launch.
#ifndef LAUNCHER_UTIL_RANDOM_NAME_H_
#define LAUNCHER_UTIL_RANDOM_NAME_H_

#include <cstddef>
#include <string>

namespace zorvu::launcher {

// length characters from the 62 ASCII letters and digits, drawn without bias
// from the operating system's random source.
std::wstring MakeRandomName(size_t length);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_UTIL_RANDOM_NAME_H_
