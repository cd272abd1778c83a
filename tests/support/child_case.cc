// Child cases: the test program started again to run one registered body.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "tests/support/test_support.h"

namespace zorvu::testing {
namespace {

constexpr wchar_t kChildCaseVariable[] = L"ZORVU_TEST_CHILD_CASE";

std::map<std::string, void (*)()>& Registry() {
  static std::map<std::string, void (*)()> registry;
  return registry;
}

}  // namespace

void RegisterChildCase(const char* name, void (*body)()) { Registry()[name] = body; }

void RunChildCaseIfRequested() {
  wchar_t name[256];
  DWORD n = GetEnvironmentVariableW(kChildCaseVariable, name, 256);
  if (n == 0 || n >= 256) return;
  std::string key = Utf8(name);
  auto it = Registry().find(key);
  if (it == Registry().end()) {
    fprintf(stderr, "no child case named %s\n", key.c_str());
    exit(249);
  }
  // Nothing of the case's environment should leak into processes it starts.
  SetEnvironmentVariableW(kChildCaseVariable, nullptr);
  it->second();
  fflush(stdout);
  fflush(stderr);
  exit(static_cast<int>(kChildCaseReturned));
}

ProcessResult RunChildCase(const char* name, const ProcessOptions& options) {
  wchar_t self[32768];
  DWORD n = GetModuleFileNameW(nullptr, self, 32768);
  ProcessOptions child = options;
  child.env.emplace_back(kChildCaseVariable, Wide(name));
  return RunProcess(QuoteForTest(std::wstring(self, n)), child);
}

}  // namespace zorvu::testing
