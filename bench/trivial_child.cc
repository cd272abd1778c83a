// The child every benchmark configuration ends up starting: does nothing.
// With ZORVU_BENCH_CHILD_SLEEP_MS set it first sleeps that long, so that the
// host can look at its parent's memory while the parent waits.
#include <windows.h>

#include <cstdlib>

int main() {
  if (const char* ms = std::getenv("ZORVU_BENCH_CHILD_SLEEP_MS")) Sleep(std::atoi(ms));
  return 0;
}
