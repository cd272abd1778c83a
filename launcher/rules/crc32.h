// The CRC-32 of zip archives (ISO 3309, the reflected polynomial 0xEDB88320).
// Portable: no system calls.
#ifndef LAUNCHER_RULES_CRC32_H_
#define LAUNCHER_RULES_CRC32_H_

#include <cstdint>
#include <string_view>

namespace zorvu::launcher {

uint32_t Crc32(std::string_view bytes);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_RULES_CRC32_H_
