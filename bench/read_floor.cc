// The floor for a launcher that must see every line of its manifest: map the
// manifest, find each line end (the fastest ways measured here: reading in
// 1 MiB blocks was slower than a mapping, and this C runtime's memchr slower
// than the scan's own line-end search), then start the program and wait.
// Usage: read_floor MANIFEST PROGRAM
#include "bench/run_child.h"
#include "launcher/manifest_format.h"

namespace {

// The number of lines, so that the scan cannot be left out.
size_t CountLines(const wchar_t* path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  LARGE_INTEGER size = {};
  GetFileSizeEx(file, &size);
  size_t lines = 0;
  HANDLE mapping =
      size.QuadPart > 0 ? CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr) : nullptr;
  if (mapping != nullptr) {
    const char* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    const char* const end = view + size.QuadPart;
    for (const char* p = view; p < end; p = zorvu::manifest::FindLineFeed(p, end) + 1) ++lines;
    UnmapViewOfFile(view);
    CloseHandle(mapping);
  }
  CloseHandle(file);
  return lines;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  if (CountLines(argv[1]) == 0) return 3;
  return RunChild(argv[2]);
}
