// PE layout (Microsoft's "PE Format"): the DOS header's e_lfanew points at
// "PE\0\0", which the 20-byte COFF header and the optional header follow.
#include "tools/stamp/pe_headers.h"

namespace zorvu::stamp {

namespace {

constexpr uint32_t kDosMagic = 0x5A4D;     // "MZ"
constexpr uint32_t kPeSignature = 0x4550;  // "PE\0\0"
constexpr size_t kLfanewPosition = 0x3C;
constexpr size_t kCoffHeaderSize = 20;

bool Has(std::string_view bytes, size_t at, size_t n) {
  return at <= bytes.size() && n <= bytes.size() - at;
}

}  // namespace

uint32_t U16At(std::string_view bytes, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at]) |
                               static_cast<unsigned char>(bytes[at + 1]) << 8);
}

uint32_t U32At(std::string_view bytes, size_t at) {
  return U16At(bytes, at) | U16At(bytes, at + 2) << 16;
}

bool ReadPeHeaders(std::string_view bytes, PeHeaders* headers) {
  if (!Has(bytes, 0, kLfanewPosition + 4) || U16At(bytes, 0) != kDosMagic) return false;
  const size_t pe = U32At(bytes, kLfanewPosition);
  if (!Has(bytes, pe, 4 + kCoffHeaderSize) || U32At(bytes, pe) != kPeSignature) return false;
  const size_t optional = pe + 4 + kCoffHeaderSize;
  const size_t optional_size = U16At(bytes, pe + 4 + 16);
  if (optional_size < kChecksumInOptional + 4 || !Has(bytes, optional, optional_size)) {
    return false;
  }
  const uint32_t magic = U16At(bytes, optional);
  if (magic != 0x10B && magic != 0x20B) return false;
  headers->optional = optional;
  headers->optional_size = optional_size;
  headers->directories = optional + (magic == 0x20B ? 112 : 96);
  headers->sections = optional + optional_size;
  headers->section_count = U16At(bytes, pe + 4 + 2);
  return true;
}

}  // namespace zorvu::stamp
