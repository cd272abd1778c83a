#include "src/main/cpp/util/file_contents.h"

#include <algorithm>

#include "src/main/cpp/util/scoped_handle.h"

namespace mintu_util {
namespace {

constexpr size_t kMaxPiece = size_t{1} << 30;
// Read until the system says the end has come, rather than trusting a size
// taken first: the file may change meanwhile, or have no size at all.
constexpr DWORD kReadPiece = 65536;

bool ReadAll(HANDLE file, std::string* bytes, size_t max_size) {
  bytes->clear();
  char piece[kReadPiece];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, piece, sizeof(piece), &got, nullptr)) return false;
    if (got == 0) return true;
    if (got > max_size - bytes->size()) {
      bytes->clear();
      SetLastError(ERROR_FILE_TOO_LARGE);
      return false;
    }
    bytes->append(piece, got);
  }
}

}  // namespace

ReadResult ReadWholeFile(const std::wstring& path, std::string* bytes, size_t max_size) {
  bool read;
  DWORD error;
  {
    ScopedHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) return ReadResult::kCannotOpen;
    read = ReadAll(file.Get(), bytes, max_size);
    error = GetLastError();
  }
  if (read) return ReadResult::kRead;
  // Closing may touch the last error; the caller describes the read's.
  SetLastError(error);
  return ReadResult::kCannotRead;
}

bool WriteAllBytes(HANDLE file, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const DWORD piece = static_cast<DWORD>(std::min(bytes.size() - done, kMaxPiece));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, piece, &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

}  // namespace mintu_util
