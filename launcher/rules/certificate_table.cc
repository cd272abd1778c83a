#include "launcher/rules/certificate_table.h"

#include <algorithm>

#include "launcher/rules/pe_headers.h"

namespace zorvu::launch_data {

namespace {

// Offsets of the PE format (Microsoft's "PE Format" document).
constexpr size_t kSizeOfHeadersInOptional = 60;
constexpr size_t kSectionHeaderSize = 40;
constexpr size_t kRawSizeInSection = 16;
constexpr size_t kRawPointerInSection = 20;
constexpr size_t kSecurityDirectory = 4;
constexpr size_t kDirectoryEntrySize = 8;

class Bytes {
 public:
  Bytes(const unsigned char* data, size_t count) : data(data), count(count) {}
  const unsigned char* Data() const { return data; }
  size_t Count() const { return count; }
  bool Has(size_t position, size_t length) const {
    return position <= count && length <= count - position;
  }
  uint32_t U32(size_t position) const { return PeU32(data, position); }

 private:
  const unsigned char* data;
  size_t count;
};

// The end of what the image itself occupies: its headers (also when their
// recorded size is too small) and every section's raw data. A certificate
// table belongs after it.
uint64_t ImageEnd(const Bytes& bytes, size_t optional, size_t sections, uint32_t section_count) {
  uint64_t end = std::max<uint64_t>(bytes.U32(optional + kSizeOfHeadersInOptional),
                                    sections + uint64_t{section_count} * kSectionHeaderSize);
  for (uint32_t i = 0; i < section_count; ++i) {
    const size_t section = sections + i * kSectionHeaderSize;
    const uint32_t raw_size = bytes.U32(section + kRawSizeInSection);
    if (raw_size == 0) continue;
    end = std::max(end, uint64_t{bytes.U32(section + kRawPointerInSection)} + raw_size);
  }
  return end;
}

CertificateTableKind Classify(uint32_t offset, uint32_t size, uint64_t image_end,
                              uint64_t file_size) {
  const uint64_t table_end = uint64_t{offset} + size;
  if (size == 0 || table_end > file_size || offset < image_end) {
    return CertificateTableKind::kInvalid;
  }
  return table_end == file_size ? CertificateTableKind::kAtEnd : CertificateTableKind::kNotAtEnd;
}

// Where an image's fields are, once its headers have passed the checks.
struct Headers {
  size_t optional = 0;  // the optional header
  size_t entry = 0;     // the security entry
  size_t sections = 0;  // the section table
  uint32_t section_count = 0;
};

// False when the bytes are no PE image with a security entry whose headers
// all lie within them.
bool FindHeaders(const Bytes& bytes, Headers* headers) {
  PeHeaders pe;
  if (!ReadPeHeaders(bytes.Data(), bytes.Count(), &pe)) return false;
  headers->optional = pe.optional;
  headers->entry = pe.directories + kSecurityDirectory * kDirectoryEntrySize;
  headers->sections = pe.sections;
  headers->section_count = pe.section_count;
  return headers->entry + kDirectoryEntrySize <= pe.optional + pe.optional_size &&
         bytes.U32(pe.directory_count) > kSecurityDirectory &&
         bytes.Has(headers->sections, size_t{headers->section_count} * kSectionHeaderSize);
}

}  // namespace

CertificateTable LocateCertificateTable(const unsigned char* header_bytes, size_t count,
                                        uint64_t file_size) {
  // The launcher reads no more than this; the tool must judge alike.
  count = static_cast<size_t>(std::min<uint64_t>({count, kHeaderBytes, file_size}));
  const Bytes bytes(header_bytes, count);
  Headers headers;
  if (!FindHeaders(bytes, &headers)) return {};

  CertificateTable table;
  table.entry_position = headers.entry;
  table.checksum_position = headers.optional + kChecksumInOptional;
  table.offset = bytes.U32(headers.entry);
  table.size = bytes.U32(headers.entry + 4);
  if (table.offset == 0 && table.size == 0) return {};
  table.kind = Classify(table.offset, table.size,
                        ImageEnd(bytes, headers.optional, headers.sections, headers.section_count),
                        file_size);
  return table;
}

uint64_t LaunchDataEnd(const CertificateTable& table, uint64_t file_size) {
  return table.kind == CertificateTableKind::kAtEnd ? table.offset : file_size;
}

}  // namespace zorvu::launch_data
