#include "launcher/certificate_table.h"

#include <algorithm>
#include <cstring>

namespace zorvu::launch_data {

namespace {

// Offsets of the PE format (Microsoft's "PE Format" document).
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
  uint32_t U16(size_t position) const { return data[position] | (data[position + 1] << 8); }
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

}  // namespace

CertificateTable LocateCertificateTable(const unsigned char* header_bytes, size_t count,
                                        uint64_t file_size) {
  CertificateTable none;
  // The launcher reads no more than this; the tool must judge alike.
  count = static_cast<size_t>(std::min<uint64_t>({count, kHeaderBytes, file_size}));
  const Bytes bytes(header_bytes, count);
  if (!bytes.Has(0, kLfanewPosition + 4) || header_bytes[0] != 'M' || header_bytes[1] != 'Z') {
    return none;
  }
  const size_t pe = bytes.U32(kLfanewPosition);
  if (!bytes.Has(pe, 4 + kCoffHeaderSize) || std::memcmp(header_bytes + pe, "PE\0\0", 4) != 0) {
    return none;
  }
  const size_t coff = pe + 4;
  const size_t optional = coff + kCoffHeaderSize;
  const uint32_t optional_size = bytes.U16(coff + kOptionalSizeInCoff);
  const uint32_t section_count = bytes.U16(coff + kSectionCountInCoff);
  const size_t sections = optional + optional_size;
  OptionalLayout layout;
  if (!bytes.Has(optional, optional_size) || optional_size < 2 ||
      !LayoutOf(bytes.U16(optional), &layout)) {
    return none;
  }
  const size_t entry = layout.directories + kSecurityDirectory * kDirectoryEntrySize;
  if (optional_size < entry + kDirectoryEntrySize ||
      bytes.U32(optional + layout.directory_count) <= kSecurityDirectory ||
      !bytes.Has(sections, size_t{section_count} * kSectionHeaderSize)) {
    return none;
  }

  CertificateTable table;
  table.entry_position = optional + entry;
  table.checksum_position = optional + kChecksumInOptional;
  table.offset = bytes.U32(table.entry_position);
  table.size = bytes.U32(table.entry_position + 4);
  if (table.offset == 0 && table.size == 0) return none;
  table.kind = Classify(table.offset, table.size,
                        ImageEnd(bytes, optional, sections, section_count), file_size);
  return table;
}

uint64_t LaunchDataEnd(const CertificateTable& table, uint64_t file_size) {
  return table.kind == CertificateTableKind::kAtEnd ? table.offset : file_size;
}

}  // namespace zorvu::launch_data
