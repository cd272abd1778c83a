// The runfiles manifest and runfiles path resolution.
#include <windows.h>

#include <cstring>
#include <memory>

#include "launcher/launcher_base.h"
#include "launcher/util/error_reporting.h"
#include "launcher/util/paths.h"
#include "src/main/cpp/util/file_windows.h"
#include "src/main/cpp/util/scoped_handle.h"
#include "src/main/cpp/util/strings.h"

namespace zorvu::launcher {
namespace {

// Large reads: manifests of real targets have hundreds of thousands of lines.
constexpr DWORD kReadBlock = 1 << 20;

// One line without its LF. A CR right before the LF is dropped, as a text
// stream would.
void AddManifestLine(const char* begin, const char* end, ManifestMap* manifest) {
  if (end > begin && end[-1] == '\r') --end;
  if (begin == end || std::memchr(begin, ' ', end - begin) == nullptr) {
    ReportErrorAndExit(L"Wrong MANIFEST format at line: %ls",
                       mintu_util::CstringToWstring(std::string(begin, end)).c_str());
  }
  std::wstring line = mintu_util::CstringToWstring(std::string(begin, end));
  size_t blank = line.find(L' ');
  if (blank == std::wstring::npos) {  // the blank came after an embedded NUL
    ReportErrorAndExit(L"Wrong MANIFEST format at line: %ls", line.c_str());
  }
  manifest->try_emplace(line.substr(0, blank), line.substr(blank + 1));
}

}  // namespace

void BinaryLauncherBase::LoadManifest(const std::wstring& file) {
  const std::wstring absolute = RequireAbsoluteWindowsPath(file.c_str());
  mintu_util::ScopedHandle handle(CreateFileW(absolute.c_str(), GENERIC_READ,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!handle.IsValid()) ReportErrorAndExit(L"Couldn't open MANIFEST file: %ls", file.c_str());

  std::unique_ptr<char[]> block(new char[kReadBlock]);
  std::string pending;  // a line that continues in the next block
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(handle.Get(), block.get(), kReadBlock, &got, nullptr)) {
      ReportErrorAndExit(L"Couldn't read MANIFEST file: %ls", file.c_str());
    }
    if (got == 0) break;
    const char* p = block.get();
    const char* const end = p + got;
    while (p < end) {
      const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
      if (lf == nullptr) {
        pending.append(p, end);
        break;
      }
      if (pending.empty()) {
        AddManifestLine(p, lf, &manifest);
      } else {
        pending.append(p, lf);
        AddManifestLine(pending.data(), pending.data() + pending.size(), &manifest);
        pending.clear();
      }
      p = lf + 1;
    }
  }
  if (!pending.empty()) {
    AddManifestLine(pending.data(), pending.data() + pending.size(), &manifest);
  }
}

std::wstring BinaryLauncherBase::Rlocation(const std::wstring& path,
                                           bool has_workspace_name) const {
  if (mintu_util::IsAbsolutePathW(path)) return path;
  std::wstring runfiles_path;
  if (path.compare(0, 3, L"../") == 0) {
    runfiles_path = path.substr(3);
  } else if (!has_workspace_name) {
    runfiles_path = workspace_name + L"/" + path;
  } else {
    runfiles_path = path;
  }
  if (!manifest.empty()) {
    auto it = manifest.find(runfiles_path);
    if (it == manifest.end()) {
      ReportErrorAndExit(L"Rlocation failed on %ls, path doesn't exist in MANIFEST file %ls",
                         runfiles_path.c_str(), manifest_file.c_str());
    }
    return it->second;
  }
  return runfiles_dir + L"/" + runfiles_path;
}

}  // namespace zorvu::launcher
