// Built only with MinGW GCC. Its default terminate handler demangles the type
// of the escaping exception, which links the whole C++ demangler (about 45 KB)
// into every copy of the launcher. Nothing is meant to escape; if anything
// does, say so plainly and end the run.
#include <cstdio>
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
  std::fputs("LAUNCHER ERROR: internal failure: unexpected exception\n", stderr);
  std::abort();
}

}  // namespace __gnu_cxx
