// The floor for any launcher: start the program named on the command line,
// wait for it, return its exit code. Nothing else.
#include "bench/run_child.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  return RunChild(argv[1]);
}
