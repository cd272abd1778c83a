#include "launcher/execute/child_environment.h"

#include "launcher/platform/windows.h"

#include "launcher/rules/environment_block.h"
#include "launcher/util/env.h"

namespace zorvu::launcher {
namespace {

int WindowsNameOrder(const wchar_t* a, size_t a_size, const wchar_t* b, size_t b_size) {
  return CompareStringOrdinal(a, static_cast<int>(a_size), b, static_cast<int>(b_size), TRUE) -
         CSTR_EQUAL;
}

class OwnEnvironment {
 public:
  OwnEnvironment() : strings_(GetEnvironmentStringsW()) {}
  ~OwnEnvironment() {
    if (strings_ != nullptr) FreeEnvironmentStringsW(strings_);
  }
  OwnEnvironment(const OwnEnvironment&) = delete;
  OwnEnvironment& operator=(const OwnEnvironment&) = delete;
  const wchar_t* Strings() const { return strings_; }

 private:
  wchar_t* strings_;
};

}  // namespace

std::wstring ChildEnvironmentBlock(const std::vector<EnvironmentChange>& changes) {
  if (changes.empty()) return std::wstring();
  const OwnEnvironment own;
  // A child without any variable would be worse off than one without the
  // changes, which a variable that could not be set always meant.
  if (own.Strings() == nullptr) return std::wstring();
  return EnvironmentBlock(own.Strings(), changes, &WindowsNameOrder);
}

std::wstring ChildSearchPath(const std::vector<EnvironmentChange>& changes) {
  if (const std::wstring* changed = ChangedValue(changes, L"PATH", &WindowsNameOrder)) {
    return *changed;
  }
  std::wstring path;
  ReadEnvVar(L"PATH", &path);
  return path;
}

}  // namespace zorvu::launcher
