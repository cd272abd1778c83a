#include "launcher/util/user_interface.h"

#include "launcher/platform/windows.h"

namespace zorvu::launcher {

void* UserInterfaceAddress(const char* name) {
  // On Windows user32 is a known DLL, always taken from the system
  // directory, so the plain name finds no copy planted beside the launcher.
  // It stays loaded until the launcher ends. (LoadLibraryW, here with
  // GetProcAddress, made GNU ld 2.40 crash with signal 11 after the
  // link-time optimisation; LoadLibraryExW links.)
  const HMODULE user32 = LoadLibraryExW(L"user32.dll", nullptr, 0);
  if (user32 == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(user32, name));
}

}  // namespace zorvu::launcher
