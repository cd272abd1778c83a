// Where a signed PE image keeps its Authenticode certificate table, found
// from the file's headers alone. Portable C++ without <windows.h>: the
// launcher's reader and the stamping tool share it, and it parses outside
// input, so it must hold on any bytes.
//
// A signer appends the table at the end of the file, on an 8-byte boundary,
// and records it in data directory 4 (the security entry), whose address is
// a file offset, not an RVA.
#ifndef LAUNCHER_RULES_CERTIFICATE_TABLE_H_
#define LAUNCHER_RULES_CERTIFICATE_TABLE_H_

#include <cstddef>
#include <cstdint>

namespace zorvu::launch_data {

// The headers are read from this many bytes at the start of the file (or
// the whole file when it is shorter); headers that reach further are not
// taken as an image's.
constexpr size_t kHeaderBytes = 4096;

enum class CertificateTableKind {
  kNone,      // not a PE image, or its security entry is zero
  kAtEnd,     // the table ends at the end of the file
  kNotAtEnd,  // bytes follow the table: they were appended after signing
  kInvalid,   // a non-zero entry that does not fit the file
};

struct CertificateTable {
  CertificateTableKind kind = CertificateTableKind::kNone;
  uint32_t offset = 0;  // from the security entry
  uint32_t size = 0;
  // Where the security entry and the header checksum sit in the file, for
  // removing a signature (meaningful unless kind is kNone).
  size_t entry_position = 0;
  size_t checksum_position = 0;
};

// header_bytes: the first min(file_size, kHeaderBytes) bytes of the file
// (fewer are fine; more are not looked at). Reads nothing beyond count.
CertificateTable LocateCertificateTable(const unsigned char* header_bytes, size_t count,
                                        uint64_t file_size);

// Where the launch data ends: at the table when it ends the file (the
// signer put it right after the data), else at the end of the file.
uint64_t LaunchDataEnd(const CertificateTable& table, uint64_t file_size);

}  // namespace zorvu::launch_data

#endif  // LAUNCHER_RULES_CERTIFICATE_TABLE_H_
