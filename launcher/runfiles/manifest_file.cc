#include "launcher/runfiles/manifest_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "src/main/cpp/util/scoped_handle.h"

namespace zorvu::launcher {
namespace {

ReadFileCall read_file = &::ReadFile;
// Below the largest count one ReadFile takes.
constexpr uint64_t kLargestRead = uint64_t{1} << 30;

// One past the last LF in [begin, end), or null; lines are short, so this is quick.
const char* AfterLastLineFeed(const char* begin, const char* end) {
  for (const char* p = end; p != begin; --p) {
    if (p[-1] == '\n') return p;
  }
  return nullptr;
}

// Doubles the buffer for a line that fills it, keeping its bytes.
bool Grow(std::unique_ptr<char[]>* buffer, size_t* capacity) {
  if (*capacity > SIZE_MAX / 2 || !CanHoldManifestBytes(*capacity * 2)) return false;
  std::unique_ptr<char[]> bigger(new (std::nothrow) char[*capacity * 2]);
  if (bigger == nullptr) return false;
  std::memcpy(bigger.get(), buffer->get(), *capacity);
  *buffer = std::move(bigger);
  *capacity *= 2;
  return true;
}

// Whether a read past what was measured finds nothing: a file that grew
// while it was read is not taken as it was measured.
bool AtEnd(HANDLE file) {
  char probe;
  DWORD read = 0;
  return read_file(file, &probe, 1, &read, nullptr) && read == 0;
}

}  // namespace

ReadFileCall ReplaceManifestReadFile(ReadFileCall call) {
  const ReadFileCall previous = read_file;
  read_file = call;
  return previous;
}

ManifestStatus ReadManifestFile(const std::wstring& path, const PieceSink& sink) {
  mintu_util::ScopedHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return ManifestStatus::kCannotOpen;
  LARGE_INTEGER file_size;
  if (!GetFileSizeEx(file.Get(), &file_size) || file_size.QuadPart < 0) {
    return ManifestStatus::kCannotRead;
  }
  uint64_t left = static_cast<uint64_t>(file_size.QuadPart);
  size_t capacity = kManifestChunkSize;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[capacity]);
  if (buffer == nullptr) return ManifestStatus::kCannotHold;
  size_t filled = 0;  // a line the last chunk cut, then what was read since
  while (left > 0) {
    if (filled == capacity && !Grow(&buffer, &capacity)) return ManifestStatus::kCannotHold;
    char* const bytes = buffer.get();
    const DWORD want =
        static_cast<DWORD>(std::min({uint64_t{capacity - filled}, left, kLargestRead}));
    DWORD read = 0;
    // Nothing read before the measured end: the file was cut short.
    if (!read_file(file.Get(), bytes + filled, want, &read, nullptr) || read == 0) {
      return ManifestStatus::kCannotRead;
    }
    const char* const fresh = bytes + filled;
    filled += read;
    left -= read;
    // The last chunk goes over whole, once the end is confirmed.
    if (left == 0) break;
    const char* const cut = AfterLastLineFeed(fresh, bytes + filled);
    if (cut == nullptr) continue;
    const size_t whole = static_cast<size_t>(cut - bytes);
    if (!sink(std::string_view(bytes, whole))) return ManifestStatus::kOk;
    filled -= whole;
    std::memmove(bytes, cut, filled);
  }
  if (!AtEnd(file.Get())) return ManifestStatus::kCannotRead;
  if (filled > 0) sink(std::string_view(buffer.get(), filled));
  return ManifestStatus::kOk;
}

}  // namespace zorvu::launcher
