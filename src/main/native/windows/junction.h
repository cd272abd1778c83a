// Directory junctions (NTFS mount-point reparse points).
#ifndef SRC_MAIN_NATIVE_WINDOWS_JUNCTION_H_
#define SRC_MAIN_NATIVE_WINDOWS_JUNCTION_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace zorvu::windows {

enum class JunctionResult : int {
  Ok = 0,
  Failed = 1,
  TargetTooLong = 2,
  OtherTarget = 3,
  NotAJunction = 4,
  SharingViolation = 5,
  Missing = 6,
  Unsupported = 7,
};

constexpr size_t kReparseBufferSize = 16384;  // MAXIMUM_REPARSE_DATA_BUFFER_SIZE
constexpr size_t kMaxJunctionTarget = 4089;   // 4 * 4089 + 28 == kReparseBufferSize

// Fills buffer (zeroed beyond what it writes) with the mount-point reparse
// data for target (no long-path prefix, at most kMaxJunctionTarget units) and
// returns the number of bytes to send: ReparseDataLength + 8. A longer target
// gives 0 and an all-zero buffer.
size_t BuildJunctionReparseData(const std::wstring& target, uint8_t* buffer);

// Whether size bytes of reparse data, as the system returned them, name
// target as their substitute name. Every offset and length in the data is
// checked against size before it is read; data that does not hold the name
// where it claims names no target.
bool ReparseDataNamesTarget(const uint8_t* data, size_t size, const std::wstring& target);

// Makes junction_name a junction to junction_target, or finds it already
// there. error (may be null) is written only for Failed and TargetTooLong.
JunctionResult CreateJunction(const std::wstring& junction_name,
                              const std::wstring& junction_target, std::wstring* error);

}  // namespace zorvu::windows

#endif  // SRC_MAIN_NATIVE_WINDOWS_JUNCTION_H_
