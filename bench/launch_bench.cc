// Start-up cost of the launcher, measured against starting the child directly,
// against a launcher that does nothing but CreateProcessW and wait, and
// against two that also read the biggest manifests once: the data floor
// (ReadFile into one reused 1 MiB buffer) and the scan floor (that, and a
// count of line ends), the least any launcher that checks every line costs;
// the windowed launcher against the console one for the same small target;
// and a JVM target whose long classpath becomes a classpath jar against the
// same target as Java 9+.
// Usage: launch_bench [repetitions [work_dir [before]]]   (programs are taken
// from its own folder; with work_dir the targets are made there and kept;
// before: another launcher.exe, stamped for every row too, and its
// launcherw.exe beside it where there is one;
// without work_dir, the classpath trees stay in the temporary folder)
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/classpath_layout.h"
#include "launcher/rules/launch_data_format.h"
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

// Lines of a manifest of `lines` entries: modules, every 2,000th a jar (500
// in 1,000,000 lines, from the 1,000th on), the Python main file last.
std::string ManifestText(size_t lines) {
  std::string manifest;
  manifest.reserve(lines * 64);
  for (size_t i = 1; i < lines; ++i) {
    std::string n = std::to_string(i);
    if (i % 2000 == 1000) {
      manifest += "ws/lib/jar" + n + "/lib.jar C:\\build\\out\\lib\\jar" + n + "\\lib.jar\n";
    } else {
      manifest += "ws/lib/pkg" + n + "/module.py C:\\build\\out\\lib\\pkg" + n + "\\module.py\n";
    }
  }
  manifest += "ws/app/main.py C:\\build\\out\\app\\main.py\n";
  return manifest;
}

// Stamps launcher as work\name.exe with its manifest beside it: the given
// text, or, when shared names a file, that very file (a hard link, so that
// both targets read the same cached bytes).
std::wstring MakeTarget(const std::wstring& work, const std::wstring& launcher,
                        const std::wstring& name,
                        const std::vector<zorvu::launch_data::Record>& records,
                        const std::string& manifest, const std::wstring& shared = L"") {
  std::wstring exe = work + L"\\" + name + L".exe";
  WriteAll(exe, ReadAll(launcher) + zorvu::launch_data::EncodeBlock(records));
  CreateDirectoryW((exe + L".runfiles").c_str(), nullptr);
  const std::wstring manifest_file = exe + L".runfiles\\MANIFEST";
  if (shared.empty() || !CreateHardLinkW(manifest_file.c_str(), shared.c_str(), nullptr)) {
    WriteAll(manifest_file, shared.empty() ? manifest : ReadAll(shared));
  }
  return exe;
}

// A Python target whose interpreter is the trivial child; with shared, a
// copy of launcher named prefix + "py" + lines that reads that manifest.
std::wstring MakePythonTarget(const std::wstring& work, const std::wstring& own_dir, size_t lines,
                              const std::wstring& launcher, const std::wstring& prefix = L"",
                              const std::wstring& shared = L"") {
  return MakeTarget(
      work, launcher, prefix + L"py" + std::to_wstring(lines),
      {
          {"binary_type", "Python"},
          {"workspace_name", "ws"},
          {"symlink_runfiles_enabled", "0"},
          {"python_bin_path", mintu_util::WstringToCstring(own_dir + L"\\trivial_child.exe")},
          {"python_file_short_path", "app/main.py"},
      },
      shared.empty() ? ManifestText(lines) : "", shared);
}

// A JVM target whose java is the trivial child, with every jar of the
// manifest (a Python target's of as many lines) on its classpath, passed on
// the command line as it is.
std::wstring MakeJavaTarget(const std::wstring& work, const std::wstring& own_dir, size_t lines,
                            const std::wstring& manifest_file, const std::wstring& launcher,
                            const std::wstring& prefix = L"") {
  std::string classpath;
  for (size_t i = 1000; i < lines; i += 2000) {
    if (!classpath.empty()) classpath += ";";
    classpath += "lib/jar" + std::to_string(i) + "/lib.jar";
  }
  return MakeTarget(
      work, launcher, prefix + L"java" + std::to_wstring(lines),
      {
          {"binary_type", "Java"},
          {"workspace_name", "ws"},
          {"symlink_runfiles_enabled", "0"},
          {"java_bin_path", mintu_util::WstringToCstring(own_dir + L"\\trivial_child.exe")},
          {"java_start_class", "com.example.Main"},
          {"jvm_flags", ""},
          {"java_version", "17"},
          {"classpath", classpath},
      },
      "", manifest_file);
}

// Two JVM targets with the same classpath of `entries` entries on disk
// (classpath_layout.h), read through the same manifest; only java_version
// differs, so the Java 8 one makes a classpath jar and the other a flag
// file. Their jar_bin_path names the trivial child, which a launcher that
// still runs a jar tool starts and ours ignores.
std::vector<std::wstring> MakeShortenedTargets(const std::wstring& work,
                                               const std::wstring& own_dir, size_t entries,
                                               const std::wstring& launcher,
                                               const std::wstring& prefix = L"") {
  std::string manifest, classpath;
  size_t i = 0;
  for (const std::wstring& path :
       MakeClasspathEntries(work + L"\\" + prefix + L"cp" + std::to_wstring(entries), entries)) {
    const std::string key = "lib/" + std::to_string(i++);
    manifest += "ws/" + key + " " + mintu_util::WstringToCstring(path) + "\n";
    if (!classpath.empty()) classpath += ";";
    classpath += key;
  }
  std::vector<std::wstring> targets;
  std::wstring shared;
  for (const char* version : {"8", "17"}) {
    targets.push_back(MakeTarget(
        work, launcher,
        prefix + L"java" + std::wstring(version, version + strlen(version)) + L"_" +
            std::to_wstring(entries),
        {
            {"binary_type", "Java"},
            {"workspace_name", "ws"},
            {"symlink_runfiles_enabled", "0"},
            {"java_bin_path", mintu_util::WstringToCstring(own_dir + L"\\trivial_child.exe")},
            {"jar_bin_path", mintu_util::WstringToCstring(own_dir + L"\\trivial_child.exe")},
            {"java_start_class", "com.example.Main"},
            {"jvm_flags", ""},
            {"java_version", version},
            {"classpath", classpath},
        },
        manifest, shared));
    shared = targets.back() + L".runfiles\\MANIFEST";
  }
  return targets;
}

// Wine under load sometimes refuses a start with an internal error, ours or
// the one the program under test makes; such a run is not a measurement.
constexpr DWORD kInternalError = 1359;

// The time of one run, or a negative value when Wine refused a start.
double TryOnce(Config* config) {
  std::wstring command = config->command_line;
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi)) {
    if (GetLastError() == kInternalError) return -1;
    fprintf(stderr, "cannot start %s: %lu\n", config->name.c_str(), GetLastError());
    exit(1);
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  QueryPerformanceCounter(&end);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  if (code == 0 && GetProcessMemoryInfo(pi.hProcess, &counters, sizeof(counters))) {
    config->peak_working_set = std::max(config->peak_working_set, counters.PeakWorkingSetSize);
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  if (code == kInternalError) return -1;
  if (code != 0) {
    fprintf(stderr, "%s exited with %lu\n", config->name.c_str(), code);
    exit(1);
  }
  return 1000.0 * (end.QuadPart - start.QuadPart) / frequency.QuadPart;
}

double RunOnce(Config* config) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    const double millis = TryOnce(config);
    if (millis >= 0) return millis;
    Sleep(50);
  }
  fprintf(stderr, "%s: Wine kept refusing to start it\n", config->name.c_str());
  exit(1);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The value below which a share q of the sorted values lies (nearest rank).
double Quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  const size_t rank = static_cast<size_t>(q * (values.size() - 1) + 0.5);
  return values[rank];
}

long long FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The windowed launcher against the console one: both ran once in each
// repetition, so each repetition gives one difference.
void PrintWindowedAgainstConsole(const Config& console, const Config& windowed,
                                 const std::wstring& own_dir) {
  std::vector<double> differences;
  for (size_t i = 0; i < console.millis.size(); ++i) {
    differences.push_back(windowed.millis[i] - console.millis[i]);
  }
  printf("windowed against console launcher, the same 10-line Python target:\n");
  printf("  difference per repetition (f) - (c): median %+.2f ms, middle half %+.2f to %+.2f ms,"
         " all %+.2f to %+.2f ms\n",
         Median(differences), Quantile(differences, 0.25), Quantile(differences, 0.75),
         Quantile(differences, 0.0), Quantile(differences, 1.0));
  printf("  sizes: launcher.exe %lld bytes, launcherw.exe %lld bytes\n",
         FileSize(own_dir + L"\\launcher.exe"), FileSize(own_dir + L"\\launcherw.exe"));
}

}  // namespace

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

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
  const std::wstring before = argc > 3 ? argv[3] : L"";
  const std::wstring launcher = own_dir + L"\\launcher.exe";

  const std::wstring child = Quoted(own_dir + L"\\trivial_child.exe");
  std::vector<Config> configs = {
      {"(a) child directly", child, {}},
      {"(b) minimal launcher", Quoted(own_dir + L"\\minimal_launcher.exe") + L" " + child, {}},
  };
  std::vector<size_t> sizes = {0, 0};  // each row's manifest lines, for its floors
  std::vector<std::wstring> made;
  // Each row of the launcher under test and, with before, its twin of that
  // launcher: their indices, for the table of the two side by side.
  std::vector<std::pair<size_t, size_t>> twins;
  auto add = [&](const std::string& name, const std::wstring& command_line, size_t lines) {
    configs.push_back({name, command_line, {}});
    sizes.push_back(lines);
    return configs.size() - 1;
  };
  auto twin = [&](size_t row, const std::string& name, const std::wstring& exe,
                  const std::wstring& arguments = L"") {
    made.push_back(exe);
    twins.push_back({row, add(name, Quoted(exe) + arguments, sizes[row])});
  };
  const std::wstring before_dir = before.substr(0, before.find_last_of(L"\\/") + 1);
  const std::wstring before_windowed = before_dir + L"launcherw.exe";
  auto manifest_of = [](const std::wstring& exe) { return exe + L".runfiles\\MANIFEST"; };
  std::wstring big_manifest;
  for (size_t lines : {10, 10000, 100000, 1000000, 4000000}) {
    made.push_back(MakePythonTarget(work, own_dir, lines, launcher));
    if (lines == 1000000) big_manifest = manifest_of(made.back());
    const std::wstring manifest = manifest_of(made.back());
    const size_t row = add("(c) Python, " + std::to_string(lines) + " lines", Quoted(made.back()), lines);
    if (!before.empty()) {
      twin(row, "(c) before, " + std::to_string(lines) + " lines",
           MakePythonTarget(work, own_dir, lines, before, L"before-", manifest));
    }
    if (lines < 1000000) continue;
    const std::wstring floor = Quoted(own_dir + L"\\read_floor.exe");
    for (const char* kind : {"data", "scan"}) {
      add("(d) " + std::string(kind) + " floor, " + std::to_string(lines) + " lines",
          floor + L" " + mintu_util::CstringToWstring(kind) + L" " + Quoted(manifest) + L" " + child,
          lines);
    }
    // What the launcher's own chunk size reads in, for comparison.
    add("(d) 256 KiB reads, " + std::to_string(lines) + " lines",
        floor + L" data " + Quoted(manifest) + L" " + child + L" 256", lines);
  }
  const std::wstring java_arguments = L" --classpath_limit=1000000";
  made.push_back(MakeJavaTarget(work, own_dir, 1000000, big_manifest, launcher));
  const size_t java_row =
      add("(e) Java, 500 jars, 1000000 lines", Quoted(made.back()) + java_arguments, 1000000);
  if (!before.empty()) {
    twin(java_row, "(e) before, Java, 500 jars",
         MakeJavaTarget(work, own_dir, 1000000, big_manifest, before, L"before-"), java_arguments);
  }
  const size_t kMinimal = 1, kConsoleSmall = 2;
  made.push_back(MakePythonTarget(work, own_dir, 10, own_dir + L"\\launcherw.exe", L"w"));
  const size_t kWindowedSmall = add("(f) windowed, Python, 10 lines", Quoted(made.back()), 0);
  if (!before.empty() && FileSize(before_windowed) > 0) {
    twin(kWindowedSmall, "(f) before, windowed",
         MakePythonTarget(work, own_dir, 10, before_windowed, L"before-w"));
  }
  // Pairs of rows: the Java 8 target (classpath jar), then as Java 9+.
  std::vector<size_t> shortened;
  for (size_t entries : {500, 5000}) {
    const std::vector<std::wstring> targets = MakeShortenedTargets(work, own_dir, entries, launcher);
    std::vector<std::wstring> before_targets;
    if (!before.empty()) {
      before_targets = MakeShortenedTargets(work, own_dir, entries, before, L"before-");
    }
    for (size_t k = 0; k < targets.size(); ++k) {
      made.push_back(targets[k]);
      shortened.push_back(configs.size());
      const std::string name = std::string(k == 0 ? "(g) Java 8, " : "(g) Java 9+, ") +
                               std::to_string(entries) + " entries" +
                               (k == 0 ? ", jar" : ", flag file");
      const size_t row = add(name, Quoted(targets[k]), 0);
      if (!before_targets.empty()) {
        twin(row, "(g) before, " + name.substr(4), before_targets[k]);
      }
    }
  }
  for (Config& config : configs) RunOnce(&config);  // warm the file cache
  // A new order each repetition: a row that always follows the same other
  // row would share that row's after-effects (Wine ending the last process
  // while the next one starts) in every run.
  std::vector<size_t> order(configs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::mt19937 shuffler(20261221);
  for (int rep = 0; rep < repetitions; ++rep) {
    std::shuffle(order.begin(), order.end(), shuffler);
    for (size_t i : order) configs[i].millis.push_back(RunOnce(&configs[i]));
  }

  printf("%d interleaved repetitions in shuffled order; medians, and their ratios to (b) and to "
         "the data and scan floors of the same size:\n",
         repetitions);
  const double minimal = Median(configs[kMinimal].millis);
  auto floor_of = [&](const char* kind, size_t lines) {
    const std::string name = std::string("(d) ") + kind + " floor, " + std::to_string(lines) + " lines";
    for (const Config& config : configs) {
      if (config.name == name) return Median(config.millis);
    }
    return 0.0;
  };
  bool working_set_reported = false;
  for (size_t i = 0; i < configs.size(); ++i) {
    const Config& config = configs[i];
    const double median = Median(config.millis);
    printf("  %-36s %9.2f ms", config.name.c_str(), median);
    if (i > kMinimal) printf("  %6.2fx (b)", median / minimal);
    const double data = floor_of("data", sizes[i]), scan = floor_of("scan", sizes[i]);
    if (data > 0) printf("  %6.2fx data  %6.2fx scan", median / data, median / scan);
    if (config.peak_working_set) {
      printf("  peak working set %7.1f MiB", config.peak_working_set / 1048576.0);
      working_set_reported = true;
    }
    printf("\n");
  }
  if (!working_set_reported) printf("  (this system reports no working sets)\n");
  PrintWindowedAgainstConsole(configs[kConsoleSmall], configs[kWindowedSmall], own_dir);
  printf("the classpath jar against the flag file, same target and run:\n");
  for (size_t i = 0; i + 1 < shortened.size(); i += 2) {
    const double jar = Median(configs[shortened[i]].millis);
    const double flag_file = Median(configs[shortened[i + 1]].millis);
    printf("  %-36s %9.2f ms  %6.2fx   (+%.1f us an entry)\n", configs[shortened[i]].name.c_str(),
           jar, jar / flag_file, 1000.0 * (jar - flag_file) / (i ? 5000 : 500));
  }
  if (!twins.empty()) {
    printf("the launcher against the one before, same run (after / before):\n");
    for (const auto& [after, earlier] : twins) {
      const double now = Median(configs[after].millis), then = Median(configs[earlier].millis);
      printf("  %-36s %9.2f ms  before %9.2f ms  %6.3fx  (%+.1f%%)\n",
             configs[after].name.c_str(), now, then, now / then, 100.0 * (now / then - 1));
    }
  }
  if (keep) return 0;
  for (const std::wstring& exe : made) {
    DeleteFileW(manifest_of(exe).c_str());
    RemoveDirectoryW((exe + L".runfiles").c_str());
    DeleteFileW(exe.c_str());
  }
  RemoveDirectoryW(work.c_str());
  return 0;
}
