// PE layout (Microsoft's "PE Format"): the DOS header's e_lfanew points at
// "PE\0\0", which the 20-byte COFF header and the optional header follow.
#include "launcher/rules/pe_headers.h"

namespace zorvu::launch_data {

namespace {

constexpr uint32_t kDosMagic = 0x5A4D;     // "MZ"
constexpr uint32_t kPeSignature = 0x4550;  // "PE\0\0"
constexpr size_t kLfanewPosition = 0x3C;
constexpr size_t kCoffHeaderSize = 20;
constexpr size_t kSectionCountInCoff = 2;
constexpr size_t kOptionalSizeInCoff = 16;

bool Has(size_t count, size_t position, size_t length) {
  return position <= count && length <= count - position;
}

}  // namespace

bool ReadPeHeaders(const unsigned char* bytes, size_t count, PeHeaders* headers) {
  if (!Has(count, 0, kLfanewPosition + 4) || PeU16(bytes, 0) != kDosMagic) return false;
  const size_t pe = PeU32(bytes, kLfanewPosition);
  if (!Has(count, pe, 4 + kCoffHeaderSize) || PeU32(bytes, pe) != kPeSignature) return false;
  const size_t coff = pe + 4;
  const size_t optional = coff + kCoffHeaderSize;
  const size_t optional_size = PeU16(bytes, coff + kOptionalSizeInCoff);
  if (optional_size < kChecksumInOptional + 4 || !Has(count, optional, optional_size)) {
    return false;
  }
  // PE32+ and PE32 differ in where the directory count and the directories are.
  const uint32_t magic = PeU16(bytes, optional);
  if (magic != 0x20B && magic != 0x10B) return false;
  headers->optional = optional;
  headers->optional_size = optional_size;
  headers->directory_count = optional + (magic == 0x20B ? 108 : 92);
  headers->directories = optional + (magic == 0x20B ? 112 : 96);
  headers->sections = optional + optional_size;
  headers->section_count = PeU16(bytes, coff + kSectionCountInCoff);
  return true;
}

}  // namespace zorvu::launch_data
