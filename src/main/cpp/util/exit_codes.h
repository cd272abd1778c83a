// The exit code of the path library's own failure, which the launcher's
// entry point gives when it reports it.
#ifndef SRC_MAIN_CPP_UTIL_EXIT_CODES_H_
#define SRC_MAIN_CPP_UTIL_EXIT_CODES_H_

namespace mintu_util {

constexpr int kExitFileSystemFailure = 36;

}  // namespace mintu_util

#endif  // SRC_MAIN_CPP_UTIL_EXIT_CODES_H_
