#include "launcher/util/failure_box.h"

#include "launcher/platform/windows.h"

#include <cstdlib>
#include <memory>

#include "launcher/util/standard_handles.h"
#include "launcher/util/user_interface.h"

namespace zorvu::launcher {
namespace {

using MessageBoxFunction = int(WINAPI*)(HWND, LPCWSTR, LPCWSTR, UINT);

// Never destroyed: it is read by an exit handler, after static destructors
// may have run.
std::wstring* kept = nullptr;

// The target's own file name, which is what its user started.
std::wstring OwnFileName() {
  constexpr DWORD kSize = 0x8000;
  std::unique_ptr<wchar_t[]> buffer(new wchar_t[kSize]());
  const DWORD length = GetModuleFileNameW(nullptr, buffer.get(), kSize);
  std::wstring path(buffer.get(), length < kSize ? length : 0);
  return path.substr(path.find_last_of(L"\\/") + 1);
}

void Show(std::wstring text) {
  // The box ends each line itself.
  if (!text.empty() && text.back() == L'\n') text.pop_back();
  const auto message_box = UserInterfaceFunction<MessageBoxFunction>("MessageBoxW");
  if (message_box == nullptr) return;
  message_box(nullptr, text.c_str(), OwnFileName().c_str(), MB_OK | MB_ICONERROR);
}

void __cdecl ShowKeptAtExit() {
  if (kept != nullptr) Show(*kept);
}

}  // namespace

bool FailuresGoToABox(Subsystem subsystem, bool has_console, bool standard_error_usable) {
  return subsystem == Subsystem::kWindows && !has_console && !standard_error_usable;
}

bool FailuresGoToABox() {
  return FailuresGoToABox(OwnSubsystem(), GetConsoleWindow() != nullptr,
                          UsableStandardHandle(STD_ERROR_HANDLE) != nullptr);
}

void KeepForTheBox(const std::wstring& text) {
  if (kept == nullptr) {
    kept = new std::wstring();
    std::atexit(&ShowKeptAtExit);
  }
  *kept += text;
}

void ShowTheBoxNow(const wchar_t* last) {
  std::wstring text = kept != nullptr ? *kept : std::wstring();
  text += last;
  Show(text);
}

}  // namespace zorvu::launcher
