// The PE header checksum of a whole file, as ImageHlp's CheckSumMappedFile
// computes it. Windows checks it only for drivers and some system files, but
// tools that inspect binaries report a wrong one, and every file the tool
// writes differs from the launcher it copied.
#ifndef TOOLS_STAMP_PE_CHECKSUM_H_
#define TOOLS_STAMP_PE_CHECKSUM_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorvu::stamp {

// The file as 16-bit little-endian words (an odd last byte as the low byte
// of a word of its own), summed with each carry folded back into the low 16
// bits, the 4 bytes at checksum_position counted as zero; then the file's
// length added (modulo 2^32).
uint32_t PeChecksum(std::string_view file_bytes, size_t checksum_position);

// Writes the checksum of the whole file into its optional header; bytes
// that are no PE image stay as they are.
void UpdatePeChecksum(std::string* file_bytes);

}  // namespace zorvu::stamp

#endif  // TOOLS_STAMP_PE_CHECKSUM_H_
