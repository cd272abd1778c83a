#include "launcher/manifest_file.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "src/main/cpp/util/scoped_handle.h"

namespace zorvu::launcher {
namespace {

constexpr size_t kWindowSize = size_t{16} << 20;

struct MappedViewTraits {
  using Value = const void*;
  static Value Invalid() { return nullptr; }
  static bool IsValid(Value v) { return v != nullptr; }
  static void Close(Value v) { ::UnmapViewOfFile(v); }
};
using ScopedView = mintu_util::ScopedObject<MappedViewTraits>;

// The last LF in [begin, end), or null; lines are short, so this is quick.
const char* LastLineFeed(const char* begin, const char* end) {
  for (const char* p = end; p != begin; --p) {
    if (p[-1] == '\n') return p - 1;
  }
  return nullptr;
}

// While it lives, an in-page error inside its window calls the handler. A
// vectored handler, as MinGW has no __try; the launcher runs one thread.
class InPageErrorGuard {
 public:
  InPageErrorGuard(ReadErrorHandler handler, const void* context)
      : handler(handler), context(context) {
    active = this;
    registration = AddVectoredExceptionHandler(1, &Handle);
  }
  ~InPageErrorGuard() {
    if (registration != nullptr) RemoveVectoredExceptionHandler(registration);
    active = nullptr;
  }
  InPageErrorGuard(const InPageErrorGuard&) = delete;
  InPageErrorGuard& operator=(const InPageErrorGuard&) = delete;

  void Watch(std::string_view piece) { window = piece; }

 private:
  static LONG CALLBACK Handle(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (active != nullptr && record->ExceptionCode == EXCEPTION_IN_PAGE_ERROR &&
        record->NumberParameters >= 2) {
      const auto address = static_cast<uintptr_t>(record->ExceptionInformation[1]);
      const auto begin = reinterpret_cast<uintptr_t>(active->window.data());
      if (address >= begin && address - begin < active->window.size()) {
        active->handler(active->context);
      }
    }
    return EXCEPTION_CONTINUE_SEARCH;
  }

  static InPageErrorGuard* active;
  ReadErrorHandler handler;
  const void* context;
  void* registration = nullptr;
  std::string_view window;
};

InPageErrorGuard* InPageErrorGuard::active = nullptr;

}  // namespace

ManifestStatus ReadManifestFile(const std::wstring& path, const PieceSink& sink,
                                ReadErrorHandler on_read_error, const void* context) {
  mintu_util::ScopedHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return ManifestStatus::kCannotOpen;
  LARGE_INTEGER file_size;
  if (!GetFileSizeEx(file.Get(), &file_size) || file_size.QuadPart < 0) {
    return ManifestStatus::kCannotRead;
  }
  // A file of no bytes cannot be mapped, and has no lines.
  if (file_size.QuadPart == 0) return ManifestStatus::kOk;
  // With the size given, a file that shrank since it was measured is refused
  // instead of leaving views longer than the file.
  mintu_util::ScopedHandle mapping(CreateFileMappingW(
      file.Get(), nullptr, PAGE_READONLY, file_size.HighPart, file_size.LowPart, nullptr));
  if (!mapping.IsValid()) return ManifestStatus::kCannotRead;
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  const uint64_t granularity = system.dwAllocationGranularity;  // where views may start
  const uint64_t size = static_cast<uint64_t>(file_size.QuadPart);
  InPageErrorGuard guard(on_read_error, context);
  size_t window = kWindowSize;
  for (uint64_t offset = 0; offset < size;) {
    const uint64_t base = offset - offset % granularity;
    const size_t length = static_cast<size_t>(std::min<uint64_t>(window, size - base));
    ScopedView view(MapViewOfFile(mapping.Get(), FILE_MAP_READ, static_cast<DWORD>(base >> 32),
                                  static_cast<DWORD>(base), length));
    if (!view.IsValid()) return ManifestStatus::kCannotRead;
    const char* const bytes = static_cast<const char*>(view.Get());
    const char* const begin = bytes + (offset - base);
    const char* end = bytes + length;
    if (base + length < size) {
      // Whole lines only; a line longer than the window takes a bigger one.
      const char* last = LastLineFeed(begin, end);
      if (last == nullptr) {
        window *= 2;
        continue;
      }
      end = last + 1;
    }
    const std::string_view piece(begin, static_cast<size_t>(end - begin));
    guard.Watch(piece);
    if (!sink(piece)) break;
    offset += static_cast<uint64_t>(end - begin);
  }
  return ManifestStatus::kOk;
}

}  // namespace zorvu::launcher
