// The mark a test program leaves as it reaches main, for scripts/wine-run.
#include <windows.h>

#include "src/main/cpp/util/scoped_handle.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {

void LeaveStartedMark() {
  constexpr wchar_t kVariable[] = L"ZORVU_STARTED_MARK";
  wchar_t path[MAX_PATH];
  DWORD n = GetEnvironmentVariableW(kVariable, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return;
  mintu_util::ScopedHandle file(
      CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  // The programs this one starts are not what wine-run waits for.
  SetEnvironmentVariableW(kVariable, nullptr);
}

}  // namespace zorvu::testing
