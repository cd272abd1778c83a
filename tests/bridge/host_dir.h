// A fresh directory under Z:\tmp, the host's /tmp: its host path is known
// without asking Wine, so what a host program prints can be checked byte for
// byte. Removed with everything in it when the object dies.
#ifndef TESTS_BRIDGE_HOST_DIR_H_
#define TESTS_BRIDGE_HOST_DIR_H_

#include <windows.h>

#include <atomic>
#include <string>

#include "tests/support/test_support.h"

namespace zorvu::bridge::testing {

class HostDir {
 public:
  HostDir() {
    static std::atomic<unsigned> counter{0};
    name = "zorvu-bridge-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(counter++) + "-" + std::to_string(GetTickCount64() % 100000);
    zorvu::testing::MakeDirs(path());
  }
  ~HostDir() { zorvu::testing::RemoveTree(path()); }
  HostDir(const HostDir&) = delete;
  HostDir& operator=(const HostDir&) = delete;

  std::wstring path() const { return L"Z:\\tmp\\" + zorvu::testing::Wide(name); }
  std::wstring operator/(const std::wstring& relative) const { return path() + L"\\" + relative; }
  // The same place as the host sees it; relative uses '/'.
  std::string host(const std::string& relative = "") const {
    return "/tmp/" + name + (relative.empty() ? "" : "/" + relative);
  }

 private:
  std::string name;
};

}  // namespace zorvu::bridge::testing

#endif  // TESTS_BRIDGE_HOST_DIR_H_
