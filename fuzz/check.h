// The fuzz targets' oracle: a property that does not hold ends the run, so
// that libFuzzer keeps the input that broke it.
#ifndef FUZZ_CHECK_H_
#define FUZZ_CHECK_H_

#include <cstdlib>

namespace zorvu::fuzz {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace zorvu::fuzz

#endif  // FUZZ_CHECK_H_
