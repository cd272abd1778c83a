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

// The field's bytes, little-endian.
void Put(uint32_t value, int bytes, std::string* out) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// What the local and the central header share, from the version needed to
// the extra field's length.
void PutEntryFields(const StoredEntry& entry, uint32_t crc, std::string* out) {
  Put(kVersion, 2, out);
  Put(0, 2, out);  // flags
  Put(0, 2, out);  // stored
  Put(0, 2, out);  // time
  Put(kDosDate, 2, out);
  Put(crc, 4, out);
  Put(static_cast<uint32_t>(entry.data.size()), 4, out);  // compressed
  Put(static_cast<uint32_t>(entry.data.size()), 4, out);
  Put(static_cast<uint32_t>(entry.name.size()), 2, out);
  Put(0, 2, out);  // extra field
}

}  // namespace

std::string StoredZip(std::initializer_list<StoredEntry> entries) {
  std::string zip, central;
  for (const StoredEntry& entry : entries) {
    const uint32_t crc = Crc32(entry.data);
    const uint32_t offset = static_cast<uint32_t>(zip.size());
    Put(kLocalHeader, 4, &zip);
    PutEntryFields(entry, crc, &zip);
    zip.append(entry.name);
    zip.append(entry.data);

    Put(kCentralHeader, 4, &central);
    Put(kVersion, 2, &central);  // made by
    PutEntryFields(entry, crc, &central);
    Put(0, 2, &central);  // comment
    Put(0, 2, &central);  // disk
    Put(0, 2, &central);  // internal attributes
    const bool directory = !entry.name.empty() && entry.name.back() == '/';
    Put(directory ? kDosDirectory : 0, 4, &central);
    Put(offset, 4, &central);
    central.append(entry.name);
  }
  const uint32_t central_offset = static_cast<uint32_t>(zip.size());
  zip.append(central);
  Put(kEndRecord, 4, &zip);
  Put(0, 2, &zip);                                      // this disk
  Put(0, 2, &zip);                                      // the central directory's disk
  Put(static_cast<uint32_t>(entries.size()), 2, &zip);  // on this disk
  Put(static_cast<uint32_t>(entries.size()), 2, &zip);
  Put(static_cast<uint32_t>(central.size()), 4, &zip);
  Put(central_offset, 4, &zip);
  Put(0, 2, &zip);  // comment
  return zip;
}

}  // namespace zorvu::launcher
