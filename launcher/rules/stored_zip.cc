#include "launcher/rules/stored_zip.h"

#include <cstdint>

#include "launcher/rules/crc32.h"

namespace zorvu::launcher {
namespace {

constexpr uint32_t kLocalHeader = 0x04034B50;
constexpr uint32_t kCentralHeader = 0x02014B50;
constexpr uint32_t kEndRecord = 0x06054B50;
// 1.0, made on MS-DOS: enough for stored entries and directories, and the
// external attributes are DOS attributes.
constexpr uint32_t kVersion = 10;
constexpr uint32_t kDosDate = (1 << 5) | 1;  // 1980-01-01; the time is 00:00
constexpr uint32_t kDosDirectory = 0x10;

void Put16(uint32_t value, std::string* out) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(uint32_t value, std::string* out) {
  Put16(value & 0xFFFF, out);
  Put16(value >> 16, out);
}

// What the local and the central header share, from the version needed to
// the extra field's length.
void PutEntryFields(const StoredEntry& entry, uint32_t crc, std::string* out) {
  Put16(kVersion, out);
  Put16(0, out);  // flags
  Put16(0, out);  // stored
  Put16(0, out);  // time
  Put16(kDosDate, out);
  Put32(crc, out);
  Put32(static_cast<uint32_t>(entry.data.size()), out);  // compressed
  Put32(static_cast<uint32_t>(entry.data.size()), out);
  Put16(static_cast<uint32_t>(entry.name.size()), out);
  Put16(0, out);  // extra field
}

}  // namespace

std::string StoredZip(std::initializer_list<StoredEntry> entries) {
  std::string zip, central;
  for (const StoredEntry& entry : entries) {
    const uint32_t crc = Crc32(entry.data);
    const uint32_t offset = static_cast<uint32_t>(zip.size());
    Put32(kLocalHeader, &zip);
    PutEntryFields(entry, crc, &zip);
    zip.append(entry.name);
    zip.append(entry.data);

    Put32(kCentralHeader, &central);
    Put16(kVersion, &central);  // made by
    PutEntryFields(entry, crc, &central);
    Put16(0, &central);  // comment
    Put16(0, &central);  // disk
    Put16(0, &central);  // internal attributes
    const bool directory = !entry.name.empty() && entry.name.back() == '/';
    Put32(directory ? kDosDirectory : 0, &central);
    Put32(offset, &central);
    central.append(entry.name);
  }
  const uint32_t central_offset = static_cast<uint32_t>(zip.size());
  zip.append(central);
  Put32(kEndRecord, &zip);
  Put16(0, &zip);  // this disk
  Put16(0, &zip);  // the central directory's disk
  Put16(static_cast<uint32_t>(entries.size()), &zip);  // on this disk
  Put16(static_cast<uint32_t>(entries.size()), &zip);
  Put32(static_cast<uint32_t>(central.size()), &zip);
  Put32(central_offset, &zip);
  Put16(0, &zip);  // comment
  return zip;
}

}  // namespace zorvu::launcher
