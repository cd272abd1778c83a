#include "launcher/manifest_file.h"

#include <cstdint>

namespace zorvu::launcher {

ManifestFile::Status ManifestFile::Open(const std::wstring& path) {
  mintu_util::ScopedHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return Status::kCannotOpen;
  LARGE_INTEGER file_size;
  if (!GetFileSizeEx(file.Get(), &file_size) || file_size.QuadPart < 0 ||
      static_cast<unsigned long long>(file_size.QuadPart) > SIZE_MAX) {
    return Status::kCannotRead;
  }
  // A file of no bytes cannot be mapped, and needs no view.
  if (file_size.QuadPart == 0) return Status::kOk;
  // With the size given, a file that shrank since it was measured is refused
  // instead of leaving a view longer than the file.
  mintu_util::ScopedHandle mapping(CreateFileMappingW(
      file.Get(), nullptr, PAGE_READONLY, file_size.HighPart, file_size.LowPart, nullptr));
  if (!mapping.IsValid()) return Status::kCannotRead;
  view.Reset(
      MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(file_size.QuadPart)));
  if (!view.IsValid()) return Status::kCannotRead;
  size = static_cast<size_t>(file_size.QuadPart);
  return Status::kOk;
}

}  // namespace zorvu::launcher
