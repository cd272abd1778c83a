// Stands in for the jar tool where a test needs the jar to exist afterwards:
// runs the recording fake beside it (recorded_jar.exe) on the same arguments
// and, when that exits with 0, leaves an empty zip at the jar path (argv[2]),
// as "jar cvfm JAR MANIFEST" would. Exits with the fake's exit code.
#include <windows.h>

#include <string>

namespace {

// An empty zip archive: the end-of-central-directory record alone.
const char kEmptyZip[22] = {'P', 'K', 5, 6};

// The command line after its first, quoted or blank-ended, token.
const wchar_t* Arguments(const wchar_t* line) {
  if (*line == L'"') {
    ++line;
    while (*line && *line != L'"') ++line;
    if (*line) ++line;
  } else {
    while (*line && *line != L' ' && *line != L'\t') ++line;
  }
  return line;
}

std::wstring OwnDirectory() {
  wchar_t path[32768];
  DWORD n = GetModuleFileNameW(nullptr, path, 32768);
  std::wstring self(path, n);
  return self.substr(0, self.find_last_of(L'\\'));
}

bool WriteEmptyZip(const wchar_t* path) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(file, kEmptyZip, sizeof(kEmptyZip), &written, nullptr);
  CloseHandle(file);
  return ok && written == sizeof(kEmptyZip);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring fake = OwnDirectory() + L"\\recorded_jar.exe";
  std::wstring line = L"\"" + fake + L"\"" + Arguments(GetCommandLineW());
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(fake.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return 241;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 242;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (code == 0 && argc > 2 && !WriteEmptyZip(argv[2])) code = 243;
  ExitProcess(code);
}
