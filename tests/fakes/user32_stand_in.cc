// A stand-in user32.dll for the windowed launcher's tests: Wine loads it
// from beside the launcher when WINEDLLOVERRIDES says "user32=n,b". It shows
// nothing; each call appends one line to %USER32_STAND_IN_RECORD%, as UTF-8:
//   loaded
//   MessageBoxW title=<title> flags=<decimal> text=<text, escaped as the
//   fake interpreter's record values are (record_format.h)>
//   PostMessageW window=<0 or 1> message=<decimal>
//   GetMessageW
//   <name> (any of the runtime's own message boxes: MessageBoxA,
//   MessageBoxIndirectA, MessageBoxIndirectW)
#include <windows.h>

#include <string>

#include "tests/fakes/record_format.h"

namespace {

using zorvu::testing::EscapeRecordValue;

std::string Utf8(const wchar_t* text) {
  if (text == nullptr) return "(null)";
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, &bytes[0], n, nullptr, nullptr);
  return bytes;
}

void Record(const std::string& line) {
  wchar_t path[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"USER32_STAND_IN_RECORD", path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return;
  const HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) Record("loaded");
  return TRUE;
}

int WINAPI StandInMessageBoxW(HWND, const wchar_t* text, const wchar_t* title, UINT flags) {
  Record("MessageBoxW title=" + Utf8(title) + " flags=" + std::to_string(flags) +
         " text=" + EscapeRecordValue(Utf8(text)));
  return IDOK;
}

BOOL WINAPI StandInPostMessageW(HWND window, UINT message, WPARAM, LPARAM) {
  Record("PostMessageW window=" + std::to_string(window != nullptr) +
         " message=" + std::to_string(message));
  return TRUE;
}

BOOL WINAPI StandInGetMessageW(MSG* message, HWND, UINT, UINT) {
  Record("GetMessageW");
  *message = MSG{};
  return TRUE;
}

int WINAPI StandInMessageBoxA(HWND, const char*, const char*, UINT) {
  Record("MessageBoxA");
  return IDOK;
}

int WINAPI StandInMessageBoxIndirectA(const void*) {
  Record("MessageBoxIndirectA");
  return IDOK;
}

int WINAPI StandInMessageBoxIndirectW(const void*) {
  Record("MessageBoxIndirectW");
  return IDOK;
}

}  // extern "C"
