// The example's stand-in for bash and python (no Windows builds of them are
// available here): shows what a launcher gave it, then exits with the code
// that the program it was asked to run names in a line "exit N".
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Show(const wchar_t* label, const wchar_t* text) {
  fwprintf(stdout, L"  %ls%ls\n", label, text);
}

// The first argument that names a readable file is the program to run.
unsigned long ExitCodeOf(int argc, wchar_t** argv) {
  for (int i = 1; i < argc; ++i) {
    FILE* file = _wfopen(argv[i], L"rb");
    if (!file) continue;
    char line[512];
    unsigned long code = 0;
    while (fgets(line, sizeof(line), file)) {
      if (std::strncmp(line, "exit ", 5) == 0) code = std::strtoul(line + 5, nullptr, 10);
    }
    fclose(file);
    return code;
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_U8TEXT);
  fwprintf(stdout, L"example interpreter, started as:\n  %ls\n", GetCommandLineW());
  fwprintf(stdout, L"its arguments:\n");
  for (int i = 0; i < argc; ++i) {
    fwprintf(stdout, L"  argv[%d] = [%ls]\n", i, argv[i]);
  }
  fwprintf(stdout, L"runfiles variables:\n");
  for (const wchar_t* name :
       {L"RUNFILES_DIR", L"RUNFILES_MANIFEST_ONLY", L"RUNFILES_MANIFEST_FILE"}) {
    wchar_t value[4096];
    DWORD n = GetEnvironmentVariableW(name, value, 4096);
    if (n > 0 && n < 4096) {
      std::wstring label = std::wstring(name) + L"=";
      Show(label.c_str(), value);
    }
  }
  fflush(stdout);
  return static_cast<int>(ExitCodeOf(argc, argv));
}
