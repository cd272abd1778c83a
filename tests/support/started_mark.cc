// The mark a test program leaves as it reaches main, and the result it
// writes into it as main ends, for scripts/wine-run.
#include <windows.h>

#include <string>

#include "src/main/cpp/util/scoped_handle.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {
namespace {

std::wstring& MarkPath() {
  static std::wstring path;
  return path;
}

void WriteMark(const std::string& bytes) {
  if (MarkPath().empty()) return;
  mintu_util::ScopedHandle file(CreateFileW(MarkPath().c_str(), GENERIC_WRITE, 0, nullptr,
                                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (file.IsValid() && !bytes.empty()) {
    WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
}

}  // namespace

void LeaveStartedMark() {
  constexpr wchar_t kVariable[] = L"ZORVU_STARTED_MARK";
  wchar_t path[MAX_PATH];
  DWORD n = GetEnvironmentVariableW(kVariable, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return;
  MarkPath().assign(path, n);
  WriteMark("");
  // The programs this one starts are not what wine-run waits for.
  SetEnvironmentVariableW(kVariable, nullptr);
}

int RecordResultInMark(int result) {
  WriteMark(std::to_string(result));
  return result;
}

}  // namespace zorvu::testing
