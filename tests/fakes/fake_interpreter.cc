// A stand-in for bash, python, java and jar: records what it was given and
// exits with the code the test chose. See tests/support/test_support.h.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <string>
#include <vector>

#include "tests/fakes/record_format.h"
#include "tests/support/test_support.h"

namespace {

using zorvu::testing::Utf8;

// False covers an unset variable, an empty one and one too long for the buffer, and leaves *value
// as it was. On success the call returns the length without the terminator, so 32768 or more can
// only be the size it would have needed. A test therefore cannot tell the fake "set but empty".
bool Env(const wchar_t* name, std::wstring* value) {
  std::vector<wchar_t> buffer(32768);
  DWORD n = GetEnvironmentVariableW(name, buffer.data(), 32768);
  if (n == 0 || n >= 32768) return false;
  value->assign(buffer.data(), n);
  return true;
}

std::wstring Prefixed(const std::wstring& path) {
  if (path.rfind(L"\\\\?\\", 0) == 0 || path.size() < 3 || path[1] != L':') return path;
  std::wstring p = path;
  for (auto& c : p) {
    if (c == L'/') c = L'\\';
  }
  return L"\\\\?\\" + p;
}

bool ReadFileIfAny(const std::wstring& path, std::string* bytes) {
  DWORD attrs = GetFileAttributesW(Prefixed(path).c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_DIRECTORY)) return false;
  HANDLE file = CreateFileW(Prefixed(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char buffer[65536];
  DWORD got;
  // The size is checked before each read, so a file beyond 4 MiB is recorded cut off and still
  // counts as read.
  while (bytes->size() < (4u << 20) && ReadFile(file, buffer, sizeof(buffer), &got, nullptr) &&
         got > 0) {
    bytes->append(buffer, got);
  }
  CloseHandle(file);
  return true;
}

std::wstring BaseName(const std::wstring& module) {
  // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
  // name. C:\t\bin\Python.EXE ends up as python.
  std::wstring name = module.substr(module.find_last_of(L"\\/") + 1);
  if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".exe") == 0) {
    name.resize(name.size() - 4);
  }
  for (auto& c : name) c = towlower(c);
  return name;
}

void Line(std::string* out, const std::string& key, const std::wstring& value) {
  *out += key + "=" + zorvu::testing::EscapeRecordValue(Utf8(value)) + "\n";
}

void Record(int argc, wchar_t** argv, const std::wstring& module, const std::wstring& base) {
  std::wstring dir;
  if (!Env(L"FAKE_RECORD_DIR", &dir)) return;
  std::string text;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  wchar_t stamp[64];
  // Fixed-width hexadecimal with the high half first, so stamps sort as text in order of time.
  swprintf(stamp, 64, L"%08lx%08lx", now.dwHighDateTime, now.dwLowDateTime);
  Line(&text, "time", stamp);
  Line(&text, "pid", std::to_wstring(GetCurrentProcessId()));
  Line(&text, "program", module);
  Line(&text, "command_line", GetCommandLineW());
  std::vector<wchar_t> cwd(32768);
  // The two arguments may be evaluated in either order: the pointer stays the same, and the string
  // copies from it only after the call has filled the buffer.
  Line(&text, "cwd", std::wstring(cwd.data(), GetCurrentDirectoryW(32768, cwd.data())));
  for (int i = 0; i < argc; ++i) Line(&text, "argv", argv[i]);
  int shell_argc = 0;
  // The same command line split by the shell's parser, beside the C runtime's argv above, since
  // the two can differ on quotes. A null result skips the loop, and LocalFree accepts null.
  wchar_t** shell_argv = CommandLineToArgvW(GetCommandLineW(), &shell_argc);
  for (int i = 0; shell_argv && i < shell_argc; ++i) Line(&text, "argv_shell", shell_argv[i]);
  LocalFree(shell_argv);
  std::wstring names =
      L"RUNFILES_DIR;RUNFILES_MANIFEST_ONLY;RUNFILES_MANIFEST_FILE;"
      L"JAVA_RUNFILES;PATH";
  std::wstring extra;
  if (Env(L"FAKE_RECORD_ENV", &extra)) names += L";" + extra;
  size_t start = 0;
  // The bound is inclusive so that the last name, which has no semicolon after it, goes through
  // the same path; empty names between semicolons are skipped.
  while (start <= names.size()) {
    size_t end = names.find(L';', start);
    if (end == std::wstring::npos) end = names.size();
    std::wstring name = names.substr(start, end - start), value;
    if (!name.empty() && Env(name.c_str(), &value)) Line(&text, "env." + Utf8(name), value);
    start = end + 1;
  }
  std::wstring whole_block;
  if (Env(L"FAKE_RECORD_BLOCK", &whole_block)) {
    // Every entry in the block's own order, the hidden "=C:" ones included.
    wchar_t* strings = GetEnvironmentStringsW();
    for (const wchar_t* p = strings; p != nullptr && *p; p += wcslen(p) + 1) {
      Line(&text, "block", p);
    }
    FreeEnvironmentStringsW(strings);
  }
  // An argument that names a file has its contents recorded under its index, so a test can read
  // them even after the file is gone. A leading @ is dropped first: @C:\t\p.txt as argv[2] gives a
  // file.2 line.
  for (int i = 1; i < argc; ++i) {
    std::wstring path = argv[i][0] == L'@' ? argv[i] + 1 : argv[i];
    std::string bytes;
    if (!path.empty() && ReadFileIfAny(path, &bytes)) {
      text += "file." + std::to_string(i) + "=" + zorvu::testing::HexOf(bytes) + "\n";
    }
  }
  wchar_t name[64];
  swprintf(name, 64, L"-%lu.txt", GetCurrentProcessId());
  std::wstring final_path = dir + L"\\" + base + name;
  // Written under another name and renamed when complete, so a test that waits for the .txt file
  // never reads half a record.
  std::wstring temp_path = final_path + L".part";
  HANDLE file = CreateFileW(Prefixed(temp_path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    fwprintf(stderr, L"fake interpreter: cannot write %ls\n", temp_path.c_str());
    ExitProcess(240);
  }
  DWORD written;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  MoveFileExW(Prefixed(temp_path).c_str(), Prefixed(final_path).c_str(), MOVEFILE_REPLACE_EXISTING);
}

// A copy of this program that outlives it, as a server a target starts would.
void StartBackgroundCopy(const std::wstring& self, const std::wstring& sleep_ms) {
  // The copy inherits this environment. If the variable stayed, the copy would start a copy of its
  // own, and so on without end.
  SetEnvironmentVariableW(L"FAKE_BACKGROUND_SLEEP_MS", nullptr);
  SetEnvironmentVariableW(L"FAKE_SLEEP_MS", sleep_ms.c_str());
  // CreateProcessW may write into its command line, so it needs a mutable buffer. Handles are not
  // inherited, so the copy does not hold a test's output pipes open.
  std::wstring command_line = L"\"" + self + L"\" --background";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!CreateProcessW(nullptr, &command_line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    fwprintf(stderr, L"fake interpreter: cannot start its background copy: %lu\n", GetLastError());
    ExitProcess(241);
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  // Cleared so that this process does not sleep along with its copy. A FAKE_SLEEP_MS set by the
  // test itself is lost too when both variables are given.
  SetEnvironmentVariableW(L"FAKE_SLEEP_MS", nullptr);
}

void WriteRaw(DWORD which, const std::wstring& text) {
  std::string bytes = Utf8(text);
  DWORD written;
  WriteFile(GetStdHandle(which), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<wchar_t> module(32768);
  std::wstring self(module.data(), GetModuleFileNameW(nullptr, module.data(), 32768));
  std::wstring base = BaseName(self);
  // Recorded before any output or sleep, so the record exists even if the process is ended while
  // it waits.
  Record(argc, argv, self, base);
  std::wstring value;
  if (Env(L"FAKE_BACKGROUND_SLEEP_MS", &value)) StartBackgroundCopy(self, value);
  if (Env(L"FAKE_STDOUT", &value)) WriteRaw(STD_OUTPUT_HANDLE, value);
  if (Env(L"FAKE_STDERR", &value)) WriteRaw(STD_ERROR_HANDLE, value);
  if (Env(L"FAKE_SLEEP_MS", &value)) Sleep(wcstoul(value.c_str(), nullptr, 10));
  std::wstring upper = base;
  for (auto& c : upper) c = towupper(c);
  std::wstring code;
  // A code for one program wins over the general one: python.exe looks at FAKE_EXIT_CODE_PYTHON,
  // then at FAKE_EXIT_CODE, and exits with 0 when neither is set.
  if (Env((L"FAKE_EXIT_CODE_" + upper).c_str(), &code) || Env(L"FAKE_EXIT_CODE", &code)) {
    ExitProcess(wcstoul(code.c_str(), nullptr, 0));
  }
  ExitProcess(0);
}
