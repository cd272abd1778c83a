// Hand-made PE headers for the certificate-table cases: a small image whose
// fields are written here byte by byte, independently of the product's
// locator. Portable: the host tests use it too.
#ifndef TESTS_SUPPORT_PE_IMAGE_H_
#define TESTS_SUPPORT_PE_IMAGE_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace zorvu::testing {

// The image: a DOS header with e_lfanew 0x40, "PE\0\0", the COFF header at
// 0x44, the optional header at 0x58, one section header after it; headers
// of 0x200 bytes, then the section's 0x200 bytes of raw data.
constexpr size_t kPeImageSize = 0x400;
constexpr size_t kPeOptionalHeader = 0x58;
constexpr size_t kPeChecksumPosition = kPeOptionalHeader + 64;
// The security entry (data directory 4) of PE32+ and of PE32.
constexpr size_t kPe32PlusEntryPosition = kPeOptionalHeader + 144;
constexpr size_t kPe32EntryPosition = kPeOptionalHeader + 128;

struct PeFields {
  uint16_t magic = 0x20B;  // PE32+; 0x10B is PE32
  uint32_t lfanew = 0x40;
  uint16_t optional_size = 0;  // 0: the full size for the magic
  uint32_t directory_count = 16;
  uint16_t section_count = 1;
  uint32_t raw_pointer = 0x200;
  uint32_t raw_size = 0x200;
  uint32_t checksum = 0x1234;
  uint32_t table_offset = 0;
  uint32_t table_size = 0;
};

// The fields with a security entry of offset and size.
inline PeFields WithTable(uint32_t offset, uint32_t size) {
  PeFields fields;
  fields.table_offset = offset;
  fields.table_size = size;
  return fields;
}

inline void PutLittleEndian(std::string* bytes, size_t position, uint64_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) {
    (*bytes)[position + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

inline std::string PeImage(const PeFields& f) {
  const bool plus = f.magic != 0x10B;
  std::string bytes(kPeImageSize, '\0');
  bytes.replace(0, 2, "MZ");
  PutLittleEndian(&bytes, 0x3C, f.lfanew, 4);
  bytes.replace(0x40, 4, std::string("PE\0\0", 4));
  PutLittleEndian(&bytes, 0x44, 0x8664, 2);
  PutLittleEndian(&bytes, 0x46, f.section_count, 2);
  const uint16_t optional_size = f.optional_size != 0 ? f.optional_size : (plus ? 240 : 224);
  PutLittleEndian(&bytes, 0x54, optional_size, 2);
  const size_t o = kPeOptionalHeader;
  PutLittleEndian(&bytes, o, f.magic, 2);
  PutLittleEndian(&bytes, o + 60, 0x200, 4);  // SizeOfHeaders
  PutLittleEndian(&bytes, kPeChecksumPosition, f.checksum, 4);
  PutLittleEndian(&bytes, o + (plus ? 108 : 92), f.directory_count, 4);
  const size_t entry = plus ? kPe32PlusEntryPosition : kPe32EntryPosition;
  PutLittleEndian(&bytes, entry, f.table_offset, 4);
  PutLittleEndian(&bytes, entry + 4, f.table_size, 4);
  const size_t section = o + optional_size;
  if (f.section_count > 0 && section + 40 <= 0x200) {
    bytes.replace(section, 5, ".text");
    PutLittleEndian(&bytes, section + 16, f.raw_size, 4);
    PutLittleEndian(&bytes, section + 20, f.raw_pointer, 4);
  }
  bytes.replace(0x200, 13, "section bytes");
  return bytes;
}

// What a signer leaves: the image, then tail (launch data), then a
// certificate table of table_size bytes that the security entry records.
inline std::string SignedPeImage(const std::string& tail, uint32_t table_size = 16,
                                 PeFields fields = {}) {
  fields.table_offset = static_cast<uint32_t>(kPeImageSize + tail.size());
  fields.table_size = table_size;
  return PeImage(fields) + tail + std::string(table_size, 'C');
}

// The header checksum of a whole file, read the other way round from the
// product's: 32-bit words, the carries folded at the end, the field skipped
// as a word of its own (it sits on a 4-byte boundary in these images).
inline uint32_t ReferencePeChecksum(const std::string& bytes,
                                    size_t position = kPeChecksumPosition) {
  uint64_t sum = 0;
  for (size_t at = 0; at < bytes.size(); at += 4) {
    if (at == position) continue;
    uint32_t word = 0;
    for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i) {
      word |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    sum += word;
    sum = (sum & 0xFFFFFFFF) + (sum >> 32);
  }
  sum = (sum & 0xFFFF) + (sum >> 16);
  sum = (sum + (sum >> 16)) & 0xFFFF;
  return static_cast<uint32_t>(sum + bytes.size());
}

// Where an image's header holds its checksum, which follows from e_lfanew:
// after "PE\0\0" and the COFF header, 64 bytes into the optional header
// (kPeChecksumPosition in the images above).
inline size_t PeChecksumPosition(const std::string& bytes) {
  uint32_t lfanew = 0;
  for (size_t i = 0; i < 4; ++i) {
    lfanew |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[0x3C + i])) << (8 * i);
  }
  return size_t{lfanew} + 4 + 20 + 64;
}

// The bytes with that checksum in their header.
inline std::string WithPeChecksum(std::string bytes) {
  const size_t position = PeChecksumPosition(bytes);
  PutLittleEndian(&bytes, position, ReferencePeChecksum(bytes, position), 4);
  return bytes;
}

}  // namespace zorvu::testing

#endif  // TESTS_SUPPORT_PE_IMAGE_H_
