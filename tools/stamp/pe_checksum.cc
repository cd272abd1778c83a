#include "tools/stamp/pe_checksum.h"

#include "launcher/rules/pe_headers.h"

namespace zorvu::stamp {

uint32_t PeChecksum(std::string_view file_bytes, size_t checksum_position) {
  const size_t size = file_bytes.size();
  const auto byte = [&](size_t at) -> uint32_t {
    if (at >= size || (at >= checksum_position && at - checksum_position < 4)) return 0;
    return static_cast<unsigned char>(file_bytes[at]);
  };
  uint32_t sum = 0;
  for (size_t at = 0; at < size; at += 2) {
    sum += byte(at) | byte(at + 1) << 8;
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  return sum + static_cast<uint32_t>(size);
}

void UpdatePeChecksum(std::string* file_bytes) {
  launch_data::PeHeaders headers;
  if (!launch_data::ReadPeHeaders(reinterpret_cast<const unsigned char*>(file_bytes->data()),
                                  file_bytes->size(), &headers)) {
    return;
  }
  const size_t position = headers.optional + launch_data::kChecksumInOptional;
  const uint32_t checksum = PeChecksum(*file_bytes, position);
  for (size_t i = 0; i < 4; ++i) {
    (*file_bytes)[position + i] = static_cast<char>((checksum >> (8 * i)) & 0xFF);
  }
}

}  // namespace zorvu::stamp
