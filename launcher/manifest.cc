// Loading the runfiles manifest into the launcher.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "launcher/launcher_base.h"
#include "launcher/util/error_reporting.h"
#include "launcher/util/paths.h"
#include "src/main/cpp/util/scoped_handle.h"

namespace zorvu::launcher {
namespace {

constexpr DWORD kReadBlock = 1 << 24;

// The whole file, read in large blocks; false when it cannot be read.
bool ReadWholeFile(HANDLE file, std::unique_ptr<char[]>* bytes, size_t* size) {
  LARGE_INTEGER file_size;
  if (!GetFileSizeEx(file, &file_size) || file_size.QuadPart < 0 ||
      static_cast<unsigned long long>(file_size.QuadPart) > SIZE_MAX / 2) {
    return false;
  }
  const size_t expected = static_cast<size_t>(file_size.QuadPart);
  bytes->reset(new char[expected + 1]);
  size_t done = 0;
  while (done < expected) {
    DWORD want = static_cast<DWORD>(std::min<size_t>(kReadBlock, expected - done));
    DWORD got = 0;
    if (!ReadFile(file, bytes->get() + done, want, &got, nullptr)) return false;
    if (got == 0) break;  // the file shrank meanwhile: take what there is
    done += got;
  }
  *size = done;
  return true;
}

}  // namespace

void BinaryLauncherBase::LoadManifest(const std::wstring& file) {
  const std::wstring absolute = RequireAbsoluteWindowsPath(file.c_str());
  mintu_util::ScopedHandle handle(CreateFileW(absolute.c_str(), GENERIC_READ,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!handle.IsValid()) ReportErrorAndExit(L"Couldn't open MANIFEST file: %ls", file.c_str());
  std::unique_ptr<char[]> bytes;
  size_t size = 0;
  if (!ReadWholeFile(handle.Get(), &bytes, &size)) {
    ReportErrorAndExit(L"Couldn't read MANIFEST file: %ls", file.c_str());
  }
  std::wstring bad_line;
  if (!manifest.Load(std::move(bytes), size, &bad_line)) {
    ReportErrorAndExit(L"Wrong MANIFEST format at line: %ls", bad_line.c_str());
  }
}

}  // namespace zorvu::launcher
