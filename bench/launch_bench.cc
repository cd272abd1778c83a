// Start-up cost of the launcher, measured against starting the child directly
// and against a launcher that does nothing but CreateProcessW and wait.
// Usage: launch_bench [repetitions [work_dir]]   (programs are taken from its
// own folder; with work_dir the targets are made there and kept)
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "launcher/launch_data_format.h"
#include "src/main/cpp/util/strings.h"

namespace {

struct Config {
  std::string name;
  std::wstring command_line;
  std::vector<double> millis;
  SIZE_T peak_working_set = 0;
};

std::wstring OwnDir() {
  std::vector<wchar_t> buffer(32768);
  DWORD n = GetModuleFileNameW(nullptr, buffer.data(), 32768);
  std::wstring path(buffer.data(), n);
  return path.substr(0, path.find_last_of(L'\\'));
}

std::string ReadAll(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::wstring& path, const std::string& bytes) {
  std::ofstream out(path.c_str(), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A Python target whose interpreter is the trivial child and whose manifest
// has `lines` entries, the main file last.
std::wstring MakeTarget(const std::wstring& work, const std::wstring& own_dir, size_t lines) {
  std::wstring exe = work + L"\\py" + std::to_wstring(lines) + L".exe";
  std::string launcher = ReadAll(own_dir + L"\\launcher.exe");
  launcher += zorvu::launch_data::EncodeBlock({
      {"binary_type", "Python"},
      {"workspace_name", "ws"},
      {"symlink_runfiles_enabled", "0"},
      {"python_bin_path", mintu_util::WstringToCstring(own_dir + L"\\trivial_child.exe")},
      {"python_file_short_path", "app/main.py"},
  });
  WriteAll(exe, launcher);
  std::string manifest;
  manifest.reserve(lines * 64);
  for (size_t i = 1; i < lines; ++i) {
    std::string n = std::to_string(i);
    manifest += "ws/lib/pkg" + n + "/module.py C:\\build\\out\\lib\\pkg" + n + "\\module.py\n";
  }
  manifest += "ws/app/main.py C:\\build\\out\\app\\main.py\n";
  CreateDirectoryW((exe + L".runfiles").c_str(), nullptr);
  WriteAll(exe + L".runfiles\\MANIFEST", manifest);
  return exe;
}

double RunOnce(Config* config) {
  std::wstring command = config->command_line;
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi)) {
    fprintf(stderr, "cannot start %s: %lu\n", config->name.c_str(), GetLastError());
    exit(1);
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  QueryPerformanceCounter(&end);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  if (code != 0) {
    fprintf(stderr, "%s exited with %lu\n", config->name.c_str(), code);
    exit(1);
  }
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  if (GetProcessMemoryInfo(pi.hProcess, &counters, sizeof(counters))) {
    config->peak_working_set = std::max(config->peak_working_set, counters.PeakWorkingSetSize);
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return 1000.0 * (end.QuadPart - start.QuadPart) / frequency.QuadPart;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int repetitions = argc > 1 ? _wtoi(argv[1]) : 21;
  std::wstring own_dir = OwnDir();
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  const bool keep = argc > 2;
  std::wstring work =
      keep ? std::wstring(argv[2])
           : std::wstring(temp) + L"zorvu-bench-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(work.c_str(), nullptr);

  std::wstring child = L"\"" + own_dir + L"\\trivial_child.exe\"";
  std::vector<Config> configs = {
      {"(a) child directly", child, {}},
      {"(b) minimal launcher", L"\"" + own_dir + L"\\minimal_launcher.exe\" " + child, {}},
  };
  const size_t sizes[] = {10, 10000, 100000, 1000000};
  for (size_t lines : sizes) {
    configs.push_back({"(c) launcher, manifest of " + std::to_string(lines) + " lines",
                       L"\"" + MakeTarget(work, own_dir, lines) + L"\"",
                       {}});
  }
  for (Config& config : configs) RunOnce(&config);  // warm the file cache
  for (int rep = 0; rep < repetitions; ++rep) {
    for (Config& config : configs) config.millis.push_back(RunOnce(&config));
  }

  printf("%d interleaved repetitions; medians:\n", repetitions);
  double floor = Median(configs[1].millis);
  for (const Config& config : configs) {
    double median = Median(config.millis);
    printf("  %-40s %9.2f ms", config.name.c_str(), median);
    if (config.name[1] == 'c') {
      printf("   %6.2fx (b)", median / floor);
      if (config.peak_working_set) {
        printf("   peak working set %7.1f MiB", config.peak_working_set / 1048576.0);
      } else {
        printf("   peak working set not reported by this system");
      }
    }
    printf("\n");
  }
  if (keep) return 0;
  for (size_t lines : sizes) {
    std::wstring exe = work + L"\\py" + std::to_wstring(lines) + L".exe";
    DeleteFileW((exe + L".runfiles\\MANIFEST").c_str());
    RemoveDirectoryW((exe + L".runfiles").c_str());
    DeleteFileW(exe.c_str());
  }
  RemoveDirectoryW(work.c_str());
  return 0;
}
