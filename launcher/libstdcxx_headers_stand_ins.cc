// Built into the launcher where libstdc++'s headers are used without its
// library (the arm64 build, see cmake/clang-mingw-w64-aarch64.cmake): what
// the headers' code needs beyond libstdcxx_stand_ins.cc, which elsewhere
// comes from libstdc++'s archive (defined here too, it would clash there).
#include <new>

namespace std {
const nothrow_t nothrow{};
}  // namespace std
