#include "launcher/util/subsystem.h"

#include "launcher/platform/windows.h"

namespace zorvu::launcher {

Subsystem OwnSubsystem() {
  // The loader has mapped and checked the image: its headers are there to read.
  const auto* base = reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  return nt->OptionalHeader.Subsystem == IMAGE_SUBSYSTEM_WINDOWS_GUI ? Subsystem::kWindows
                                                                     : Subsystem::kConsole;
}

}  // namespace zorvu::launcher
