#include "launcher/rules/crc32.h"

namespace zorvu::launcher {

uint32_t Crc32(std::string_view bytes) {
  // Built on every call: a kilobyte of stack and about 2,000 steps cost less
  // than a kilobyte of table in every copy of the launcher, and a manifest
  // of thousands of entries is too long for one step per bit.
  uint32_t table[256];
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    table[n] = c;
  }
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) crc = table[(crc ^ byte) & 0xFFu] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

}  // namespace zorvu::launcher
