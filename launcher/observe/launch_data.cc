#include "launcher/observe/launch_data.h"

#include "launcher/platform/windows.h"

#include <memory>
#include <new>
#include <string>
#include <utility>

#include "launcher/rules/certificate_table.h"
#include "launcher/rules/launch_data_format.h"
#include "launcher/util/bounded_text.h"
#include "launcher/util/error_reporting.h"
#include "launcher/util/paths.h"
#include "src/main/cpp/text/decimal.h"
#include "src/main/cpp/util/scoped_handle.h"
#include "src/main/cpp/util/strings.h"

namespace zorvu::launcher {

namespace {

using launch_data::CertificateTable;
using launch_data::CertificateTableKind;
using launch_data::kTrailerSize;
using launch_data::ParseError;
using mintu_util::ScopedHandle;

// Other processes may read and write the launcher while it runs (a build
// replacing it, a virus scanner): share both.
ScopedHandle OpenShared(const std::wstring& path) {
  return ScopedHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool ReadAt(HANDLE file, uint64_t position, char* buffer, uint64_t size) {
  LARGE_INTEGER move;
  move.QuadPart = static_cast<LONGLONG>(position);
  if (!SetFilePointerEx(file, move, nullptr, FILE_BEGIN)) return false;
  // ReadFile takes a 32-bit count; a short read (the file shrank meanwhile)
  // is a failure, never a partial block.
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

// A signed launcher ends in its certificate table, which the headers locate.
bool LocateTable(HANDLE file, int64_t file_size, CertificateTable* table) {
  const size_t count = file_size < static_cast<int64_t>(launch_data::kHeaderBytes)
                           ? static_cast<size_t>(file_size)
                           : launch_data::kHeaderBytes;
  std::unique_ptr<char[]> headers(new (std::nothrow) char[count]);
  if (!headers || !ReadAt(file, 0, headers.get(), count)) return false;
  *table =
      launch_data::LocateCertificateTable(reinterpret_cast<const unsigned char*>(headers.get()),
                                          count, static_cast<uint64_t>(file_size));
  return true;
}

bool ReadTrailer(HANDLE file, int64_t data_end, int64_t* n) {
  unsigned char trailer[kTrailerSize];
  if (!ReadAt(file, static_cast<uint64_t>(data_end) - kTrailerSize,
              reinterpret_cast<char*>(trailer), kTrailerSize)) {
    return false;
  }
  *n = launch_data::DecodeTrailer(trailer);
  return true;
}

// The trailer is outside data: check it against the file before trusting it
// with a seek or an allocation.
bool CheckBlockLength(int64_t n, int64_t data_end, Status* failure) {
  if (n == 0) {
    FailInto(failure, "No data appended, cannot launch anything!");
    return false;
  }
  if (n < 0 || n > data_end - static_cast<int64_t>(kTrailerSize)) {
    FailInto(failure, "Invalid launch data length %hs in a binary of %llu bytes",
                text::SignedDecimalText(n).c_str(), static_cast<unsigned long long>(data_end));
    return false;
  }
  return true;
}

bool ReadAndParseBlock(HANDLE file, int64_t data_end, int64_t n, LaunchInfoMap* launch_info,
                       Status* failure) {
  std::unique_ptr<char[]> block(new (std::nothrow) char[static_cast<size_t>(n)]);
  if (!block) {
    FailInto(failure, "Cannot allocate %llu bytes for the launch data",
                static_cast<unsigned long long>(n));
    return false;
  }
  if (!ReadAt(file, static_cast<uint64_t>(data_end - n) - kTrailerSize, block.get(),
              static_cast<uint64_t>(n))) {
    FailInto(failure, "Cannot read launch data from the binary");
    return false;
  }
  return LaunchBlockReader::ParseLaunchBlock(block.get(), n, launch_info, failure);
}

// data_end: where the trailer ends, the end of the file unless a
// certificate table follows.
bool LoadBlockEndingAt(HANDLE file, int64_t data_end, LaunchInfoMap* launch_info,
                       Status* failure) {
  if (data_end < static_cast<int64_t>(kTrailerSize)) {
    FailInto(failure, "The binary is too short to hold launch data: %llu bytes",
                static_cast<unsigned long long>(data_end));
    return false;
  }
  int64_t n = 0;
  if (!ReadTrailer(file, data_end, &n)) {
    FailInto(failure, "Cannot read launch data from the binary");
    return false;
  }
  return CheckBlockLength(n, data_end, failure) &&
         ReadAndParseBlock(file, data_end, n, launch_info, failure);
}

const char* ParseErrorFormat(ParseError error) {
  switch (error) {
    case ParseError::kNoEqualSign:
      return "Cannot find equal symbol in line: %hs";
    case ParseError::kEmptyKey:
      return "Key is empty string in line: %hs";
    case ParseError::kDuplicateKey:
      return "Duplicated launch info key: %hs";
    case ParseError::kNone:
      break;
  }
  return nullptr;
}

}  // namespace

bool LaunchBlockReader::LoadLaunchInfo(const std::wstring& own_path, LaunchInfoMap* launch_info,
                                       Status* failure) {
  std::wstring path = AbsoluteWindowsPath(own_path, failure);
  if (*failure) return false;
  ScopedHandle file = OpenShared(path);
  if (!file.IsValid()) {
    FailInto(failure, "Cannot open the binary to read launch data");
    return false;
  }
  LARGE_INTEGER size;
  CertificateTable table;
  if (!GetFileSizeEx(file.Get(), &size) || !LocateTable(file.Get(), size.QuadPart, &table)) {
    FailInto(failure, "Cannot read launch data from the binary");
    return false;
  }
  if (table.kind == CertificateTableKind::kInvalid) {
    FailInto(failure, "Invalid certificate table at offset %lu, size %lu, in a binary of %llu bytes",
                static_cast<unsigned long>(table.offset), static_cast<unsigned long>(table.size),
                static_cast<unsigned long long>(size.QuadPart));
    return false;
  }
  const int64_t data_end =
      static_cast<int64_t>(launch_data::LaunchDataEnd(table, static_cast<uint64_t>(size.QuadPart)));
  if (LoadBlockEndingAt(file.Get(), data_end, launch_info, failure)) return true;
  if (table.kind != CertificateTableKind::kNone) {
    // Another writer's block that was not padded: the signer's zeros then
    // sit between the trailer and the table.
    AppendReport(failure,
                 "The binary is signed; its launch data may not be 8-byte aligned: stamp it "
                 "with the stamp tool, then sign it");
  }
  return false;
}

bool LaunchBlockReader::ParseLaunchBlock(const char* bytes, int64_t n, LaunchInfoMap* launch_info,
                                         Status* failure) {
  if (n < 0) {
    FailInto(failure, "Invalid launch data length %hs", text::SignedDecimalText(n).c_str());
    return false;
  }
  auto insert = [launch_info](std::string key, std::string value) {
    if (launch_info->find(key) != launch_info->end()) return false;
    return launch_info->emplace(std::move(key), mintu_util::CstringToWstring(value));
  };
  std::string bad_text;
  ParseError error = launch_data::ParseRecords(bytes, static_cast<size_t>(n), insert, &bad_text);
  if (error == ParseError::kNone) return true;
  FailInto(failure, ParseErrorFormat(error), BoundedText(bad_text).c_str());
  return false;
}

}  // namespace zorvu::launcher
