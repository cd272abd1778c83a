// The mount-point form of REPARSE_DATA_BUFFER, written and read byte by byte
// (little-endian) so that neither side depends on alignment or on a header
// that only some SDKs ship.
#include <cstring>
#include <cwchar>
#include <string>

#include "src/main/cpp/text/ascii.h"
#include "src/main/native/windows/junction.h"

namespace zorvu::windows {
namespace {

constexpr uint32_t kMountPointTag = 0xA0000003;  // IO_REPARSE_TAG_MOUNT_POINT

// Byte offsets of the header fields; the name offsets and lengths count bytes
// from the start of the path buffer.
constexpr size_t kTagAt = 0;
constexpr size_t kDataLengthAt = 4;
constexpr size_t kSubstituteOffsetAt = 8;
constexpr size_t kSubstituteLengthAt = 10;
constexpr size_t kPrintOffsetAt = 12;
constexpr size_t kPrintLengthAt = 14;
constexpr size_t kPathBufferAt = 16;
// The fields before ReparseDataLength's count: tag, length, reserved.
constexpr size_t kCommonHeaderSize = 8;

const wchar_t kNtPrefix[] = L"\\??\\";
constexpr size_t kNtPrefixUnits = 4;

void PutU16(uint8_t* at, size_t value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  at[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

void PutU32(uint8_t* at, uint32_t value) {
  PutU16(at, value & 0xFFFF);
  PutU16(at + 2, value >> 16);
}

size_t GetU16(const uint8_t* at) {
  return static_cast<size_t>(at[0]) | (static_cast<size_t>(at[1]) << 8);
}

void PutUnits(uint8_t* at, const wchar_t* units, size_t count) {
  for (size_t i = 0; i < count; ++i) PutU16(at + 2 * i, static_cast<uint16_t>(units[i]));
}

// As _wcsnicmp in the "C" locale that the launcher never leaves (docs/size.md).
bool SameUnitIgnoringCase(wchar_t a, wchar_t b) { return text::EqualIgnoringAsciiCase(a, b); }

}  // namespace

size_t BuildJunctionReparseData(const std::wstring& target, uint8_t* buffer) {
  std::memset(buffer, 0, kReparseBufferSize);
  const size_t n = target.size();
  if (n > kMaxJunctionTarget) return 0;
  const size_t substitute_length = 2 * n + 2 * kNtPrefixUnits;
  const size_t print_offset = substitute_length + 2;  // past the substitute name's NUL
  const size_t print_length = 2 * n;
  const size_t data_length = kPathBufferAt - kCommonHeaderSize + print_offset + print_length + 2;

  PutU32(buffer + kTagAt, kMountPointTag);
  PutU16(buffer + kDataLengthAt, data_length);
  PutU16(buffer + kSubstituteOffsetAt, 0);
  PutU16(buffer + kSubstituteLengthAt, substitute_length);
  PutU16(buffer + kPrintOffsetAt, print_offset);
  PutU16(buffer + kPrintLengthAt, print_length);
  uint8_t* path_buffer = buffer + kPathBufferAt;
  PutUnits(path_buffer, kNtPrefix, kNtPrefixUnits);
  PutUnits(path_buffer + 2 * kNtPrefixUnits, target.data(), n);
  PutUnits(path_buffer + print_offset, target.data(), n);
  return data_length + kCommonHeaderSize;
}

// The data comes from the disk: no offset or length in it is trusted before
// it has been checked against the bytes actually returned.
bool ReparseDataNamesTarget(const uint8_t* data, size_t size, const std::wstring& target) {
  if (data == nullptr || size < kPathBufferAt) return false;
  const size_t n = target.size();
  const size_t offset = GetU16(data + kSubstituteOffsetAt);
  const size_t length = GetU16(data + kSubstituteLengthAt);
  if (length != 2 * n + 2 * kNtPrefixUnits) return false;
  if (offset % 2 != 0) return false;  // a UTF-16 name never starts mid-unit
  if (offset + length > size - kPathBufferAt) return false;
  const uint8_t* name = data + kPathBufferAt + offset + 2 * kNtPrefixUnits;
  for (size_t i = 0; i < n; ++i) {
    if (!SameUnitIgnoringCase(static_cast<wchar_t>(GetU16(name + 2 * i)), target.c_str()[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace zorvu::windows
