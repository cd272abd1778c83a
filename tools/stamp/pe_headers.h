// Where a PE image's headers sit, read from the file's bytes on any system:
// the tool's one reading of them, for the version resource and the checksum.
#ifndef TOOLS_STAMP_PE_HEADERS_H_
#define TOOLS_STAMP_PE_HEADERS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zorvu::stamp {

struct PeHeaders {
  size_t optional = 0;       // offset of the optional header
  size_t optional_size = 0;  // its size as the COFF header gives it
  size_t directories = 0;    // offset of the data directories
  size_t sections = 0;       // offset of the section table
  uint32_t section_count = 0;
};

// False unless the bytes start with a DOS header whose PE signature, COFF
// header and PE32 or PE32+ optional header (the fields up to and including
// the checksum at least) lie within them.
bool ReadPeHeaders(std::string_view bytes, PeHeaders* headers);

// Little-endian fields; the caller checks that they lie within the bytes.
uint32_t U16At(std::string_view bytes, size_t at);
uint32_t U32At(std::string_view bytes, size_t at);

// The header checksum's place: the optional header's 64th byte in both forms.
constexpr size_t kChecksumInOptional = 64;

}  // namespace zorvu::stamp

#endif  // TOOLS_STAMP_PE_HEADERS_H_
