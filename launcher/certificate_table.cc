#include "launcher/certificate_table.h"

#include <algorithm>

namespace zorvu::launch_data {

namespace {

// Offsets of the PE format (Microsoft's "PE Format" document).
constexpr uint32_t kDosMagic = 0x5A4D;     // "MZ"
constexpr uint32_t kPeSignature = 0x4550;  // "PE\0\0"
constexpr size_t kLfanewPosition = 0x3C;
constexpr size_t kCoffHeaderSize = 20;
constexpr size_t kSectionCountInCoff = 2;
constexpr size_t kOptionalSizeInCoff = 16;
constexpr size_t kSizeOfHeadersInOptional = 60;
constexpr size_t kChecksumInOptional = 64;
constexpr size_t kSectionHeaderSize = 40;
constexpr size_t kRawSizeInSection = 16;
constexpr size_t kRawPointerInSection = 20;
constexpr size_t kSecurityDirectory = 4;
constexpr size_t kDirectoryEntrySize = 8;

// Where PE32+ and PE32 keep the directory count and the directories.
struct OptionalLayout {
  size_t directory_count;
  size_t directories;
};

class Bytes {
 public:
  Bytes(const unsigned char* data, size_t count) : data(data), count(count) {}
  bool Has(size_t position, size_t length) const {
    return position <= count && length <= count - position;
  }
  uint32_t U16(size_t position) const {
    return static_cast<uint32_t>(data[position] | (data[position + 1] << 8));
  }
  uint32_t U32(size_t position) const {
    return U16(position) | (static_cast<uint32_t>(U16(position + 2)) << 16);
  }

 private:
  const unsigned char* data;
  size_t count;
};

bool LayoutOf(uint32_t magic, OptionalLayout* layout) {
  if (magic == 0x20B) {
    *layout = {108, 112};
    return true;
  }
  if (magic == 0x10B) {
    *layout = {92, 96};
    return true;
  }
  return false;
}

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
  if (!bytes.Has(0, kLfanewPosition + 4) || bytes.U16(0) != kDosMagic) return false;
  const size_t pe = bytes.U32(kLfanewPosition);
  if (!bytes.Has(pe, 4 + kCoffHeaderSize) || bytes.U32(pe) != kPeSignature) return false;
  const size_t coff = pe + 4;
  const size_t optional = coff + kCoffHeaderSize;
  const uint32_t optional_size = bytes.U16(coff + kOptionalSizeInCoff);
  OptionalLayout layout;
  if (!bytes.Has(optional, optional_size) || optional_size < 2 ||
      !LayoutOf(bytes.U16(optional), &layout)) {
    return false;
  }
  const size_t entry = layout.directories + kSecurityDirectory * kDirectoryEntrySize;
  headers->optional = optional;
  headers->entry = optional + entry;
  headers->sections = optional + optional_size;
  headers->section_count = bytes.U16(coff + kSectionCountInCoff);
  return optional_size >= entry + kDirectoryEntrySize &&
         bytes.U32(optional + layout.directory_count) > kSecurityDirectory &&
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
