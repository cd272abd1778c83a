// What the minimal launchers do after their own work: start the program,
// wait for it, and hand back its exit code.
#ifndef BENCH_RUN_CHILD_H_
#define BENCH_RUN_CHILD_H_

#include <windows.h>

#include <string>

inline int RunChild(const wchar_t* program) {
  std::wstring command = L"\"" + std::wstring(program) + L"\"";
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi)) {
    return static_cast<int>(GetLastError());
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}

#endif  // BENCH_RUN_CHILD_H_
