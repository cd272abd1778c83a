// Where a PE image's headers sit, read from the file's first bytes alone.
// Portable C++ without <windows.h>: the launcher's certificate-table locator
// and the stamping tool (version resource, checksum) share this one reading,
// and it parses outside input, so it must hold on any bytes.
#ifndef LAUNCHER_RULES_PE_HEADERS_H_
#define LAUNCHER_RULES_PE_HEADERS_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zorvu::launch_data {

struct PeHeaders {
  size_t optional = 0;         // offset of the optional header
  size_t optional_size = 0;    // its size as the COFF header gives it
  size_t directory_count = 0;  // offset of NumberOfRvaAndSizes
  size_t directories = 0;      // offset of the data directories
  size_t sections = 0;         // offset of the section table
  uint32_t section_count = 0;
};

// The optional header's checksum field, in PE32 and PE32+ alike.
constexpr size_t kChecksumInOptional = 64;

// False unless the count bytes start with a DOS header whose PE signature,
// COFF header and PE32 or PE32+ optional header (up to its checksum at
// least, as far as the COFF header says) all lie within them.
bool ReadPeHeaders(const unsigned char* bytes, size_t count, PeHeaders* headers);

// Little-endian fields; the caller checks that they lie within the bytes.
// One load where the machine's order is the file's, for size (docs/size.md).
template <typename Unsigned>
Unsigned PeUnsigned(const unsigned char* bytes, size_t at) {
  Unsigned value = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&value, bytes + at, sizeof(value));
  } else {
    for (size_t i = sizeof(value); i > 0; --i) {
      value = static_cast<Unsigned>(value << 8 | bytes[at + i - 1]);
    }
  }
  return value;
}
inline uint32_t PeU16(const unsigned char* bytes, size_t at) {
  return PeUnsigned<uint16_t>(bytes, at);
}
inline uint32_t PeU32(const unsigned char* bytes, size_t at) {
  return PeUnsigned<uint32_t>(bytes, at);
}

}  // namespace zorvu::launch_data

#endif  // LAUNCHER_RULES_PE_HEADERS_H_
