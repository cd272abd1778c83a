/*
 * Reads the launch data appended to the launcher's own executable into a map from narrow keys to
 * wide values. The file ends in a fixed-size trailer that holds the length of the block right
 * before it, so reading goes backwards: file size, trailer, length check, then the block itself.
 * LoadLaunchInfo runs these steps in that order, each relying on the one before, and hands the
 * block to ParseLaunchBlock, which also accepts bytes that did not come from a file. A failure is
 * reported where it is found and reaches the caller as false.
 */
#include "launcher/launch_data.h"

#include <windows.h>

#include <memory>
#include <new>
#include <string>
#include <utility>

#include "launcher/launch_data_format.h"
#include "launcher/util/bounded_text.h"
#include "launcher/util/error_reporting.h"
#include "launcher/util/paths.h"
#include "src/main/cpp/util/scoped_handle.h"
#include "src/main/cpp/util/strings.h"

namespace zorvu::launcher {

namespace {

using launch_data::kTrailerSize;
using launch_data::ParseError;
using mintu_util::ScopedHandle;

// Other processes may read and write the launcher while it runs (a build
// replacing it, a virus scanner): share both.
ScopedHandle OpenShared(const std::wstring& path) {
  return ScopedHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// distance counts back from the end of the file: kTrailerSize lands on the trailer, kTrailerSize +
// n on the first byte of the block.
bool SeekBackFromEnd(HANDLE file, int64_t distance) {
  LARGE_INTEGER move;
  move.QuadPart = -distance;
  return SetFilePointerEx(file, move, nullptr, FILE_END) != 0;
}

// ReadFile takes a 32-bit count; a short read (the file shrank meanwhile)
// is a failure, never a partial block.
bool ReadExactly(HANDLE file, char* buffer, uint64_t size) {
  // One GiB fits a DWORD with room to spare; a block of 2.5 GiB takes at least three reads.
  // ReadFile may also return fewer bytes than asked, so the loop advances by got, and only a read
  // of 0 bytes, the end of the file, counts as too short.
  constexpr DWORD kMaxChunk = 1u << 30;
  while (size > 0) {
    DWORD chunk = size > kMaxChunk ? kMaxChunk : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!ReadFile(file, buffer, chunk, &got, nullptr) || got == 0) return false;
    buffer += got;
    size -= got;
  }
  return true;
}

bool ReadTrailer(HANDLE file, int64_t* n) {
  unsigned char trailer[kTrailerSize];
  if (!SeekBackFromEnd(file, kTrailerSize) ||
      !ReadExactly(file, reinterpret_cast<char*>(trailer), kTrailerSize)) {
    return false;
  }
  *n = launch_data::DecodeTrailer(trailer);
  return true;
}

// The trailer is outside data: check it against the file before trusting it
// with a seek or an allocation.
bool CheckBlockLength(int64_t n, int64_t file_size) {
  // Zero would pass the range check below, so it is caught first and gets a message of its own.
  if (n == 0) {
    ReportError(L"No data appended, cannot launch anything!");
    return false;
  }
  // The trailer size is subtracted from file_size, not added to n, because a huge n would overflow
  // the sum. LoadLaunchInfo has already made sure that file_size is at least kTrailerSize, so the
  // difference is not negative.
  if (n < 0 || n > file_size - static_cast<int64_t>(kTrailerSize)) {
    ReportError(L"Invalid launch data length %hs in a binary of %hs bytes",
                std::to_string(n).c_str(), std::to_string(file_size).c_str());
    return false;
  }
  return true;
}

bool ReadAndParseBlock(HANDLE file, int64_t n, LaunchInfoMap* launch_info) {
  // With nothrow a failed allocation gives null and a reported error instead of an exception. The
  // length was checked against the file size before, so a damaged trailer cannot ask for more than
  // the file holds.
  std::unique_ptr<char[]> block(new (std::nothrow) char[static_cast<size_t>(n)]);
  if (!block) {
    ReportError(L"Cannot allocate %hs bytes for the launch data", std::to_string(n).c_str());
    return false;
  }
  if (!SeekBackFromEnd(file, kTrailerSize + n) ||
      !ReadExactly(file, block.get(), static_cast<uint64_t>(n))) {
    ReportError(L"Cannot read launch data from the binary");
    return false;
  }
  return LaunchBlockReader::ParseLaunchBlock(block.get(), n, launch_info);
}

// Each format takes exactly one %hs, the offending text. kNone has no message and gives null, so
// the caller must deal with success first, as ParseLaunchBlock does.
const wchar_t* ParseErrorFormat(ParseError error) {
  switch (error) {
    case ParseError::kNoEqualSign:
      return L"Cannot find equal symbol in line: %hs";
    case ParseError::kEmptyKey:
      return L"Key is empty string in line: %hs";
    case ParseError::kDuplicateKey:
      return L"Duplicated launch info key: %hs";
    case ParseError::kNone:
      break;
  }
  return nullptr;
}

}  // namespace

bool LaunchBlockReader::LoadLaunchInfo(const std::wstring& own_path, LaunchInfoMap* launch_info) {
  std::wstring path = RequireAbsoluteWindowsPath(own_path.c_str());
  ScopedHandle file = OpenShared(path);
  if (!file.IsValid()) {
    ReportError(L"Cannot open the binary to read launch data");
    return false;
  }
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.Get(), &size)) {
    ReportError(L"Cannot read launch data from the binary");
    return false;
  }
  // Without this check the seek to before the start of the file would fail and show only as a
  // general read error.
  if (size.QuadPart < static_cast<int64_t>(kTrailerSize)) {
    ReportError(L"The binary is too short to hold launch data: %hs bytes",
                std::to_string(size.QuadPart).c_str());
    return false;
  }
  int64_t n = 0;
  if (!ReadTrailer(file.Get(), &n)) {
    ReportError(L"Cannot read launch data from the binary");
    return false;
  }
  // The && keeps the block from being allocated or read until its length has passed the check.
  return CheckBlockLength(n, size.QuadPart) && ReadAndParseBlock(file.Get(), n, launch_info);
}

bool LaunchBlockReader::ParseLaunchBlock(const char* bytes, int64_t n, LaunchInfoMap* launch_info) {
  // For callers that pass their own bytes: cast to size_t, -1 would become an enormous length.
  if (n < 0) {
    ReportError(L"Invalid launch data length %hs", std::to_string(n).c_str());
    return false;
  }
  // False marks a duplicate: the first value stays, and a key that was in the map before this call
  // counts too. Entries go straight into *launch_info and are not taken back when a later record
  // fails.
  auto insert = [launch_info](std::string key, std::string value) {
    if (launch_info->count(key) != 0) return false;
    launch_info->emplace(std::move(key), mintu_util::CstringToWstring(value));
    return true;
  };
  std::string bad_text;
  ParseError error = launch_data::ParseRecords(bytes, static_cast<size_t>(n), insert, &bad_text);
  if (error == ParseError::kNone) return true;
  ReportError(ParseErrorFormat(error), BoundedText(bad_text).c_str());
  return false;
}

}  // namespace zorvu::launcher
