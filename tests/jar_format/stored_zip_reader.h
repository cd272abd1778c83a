// A strict reader of the archives the launcher writes, for tests and the
// fuzz target: written from the zip format alone, with a CRC-32 of its own
// (one step per bit), so that a fault of the writer is not mirrored here.
#ifndef TESTS_JAR_FORMAT_STORED_ZIP_READER_H_
#define TESTS_JAR_FORMAT_STORED_ZIP_READER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorvu::zip_test {

struct ReadEntry {
  std::string name;
  std::string data;
  uint32_t external_attributes = 0;
};

inline uint32_t BitwiseCrc32(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

class ZipBytes {
 public:
  explicit ZipBytes(std::string_view bytes) : bytes_(bytes) {}
  bool Has(size_t at, size_t size) const { return at <= bytes_.size() && size <= bytes_.size() - at; }
  uint32_t U16(size_t at) const { return Byte(at) | Byte(at + 1) << 8; }
  uint32_t U32(size_t at) const { return U16(at) | U16(at + 2) << 16; }
  std::string_view Slice(size_t at, size_t size) const { return bytes_.substr(at, size); }
  size_t size() const { return bytes_.size(); }

 private:
  uint32_t Byte(size_t at) const { return static_cast<unsigned char>(bytes_[at]); }
  std::string_view bytes_;
};

// Reads every entry in central-directory order. Besides the format's own
// rules it insists on what the launcher promises: no comment, no extra
// fields, no flags, stored entries, the DOS time 1980-01-01 00:00, the
// local headers one after the other from offset 0 and the central directory
// right after them. False, with the first fault, otherwise.
inline bool ReadStoredZip(std::string_view archive, std::vector<ReadEntry>* entries,
                          std::string* fault) {
  const ZipBytes zip(archive);
  auto fail = [fault](const std::string& what) {
    *fault = what;
    return false;
  };
  if (zip.size() < 22) return fail("shorter than an end record");
  const size_t end = zip.size() - 22;
  if (zip.U32(end) != 0x06054B50) return fail("no end record at the end");
  if (zip.U16(end + 4) != 0 || zip.U16(end + 6) != 0) return fail("more than one disk");
  const uint32_t count = zip.U16(end + 8);
  if (zip.U16(end + 10) != count) return fail("entry counts differ");
  const uint32_t central_size = zip.U32(end + 12), central_at = zip.U32(end + 16);
  if (zip.U16(end + 20) != 0) return fail("archive comment");
  if (static_cast<uint64_t>(central_at) + central_size != end) {
    return fail("central directory does not end at the end record");
  }
  size_t central = central_at, local_end = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (!zip.Has(central, 46) || zip.U32(central) != 0x02014B50) return fail("bad central header");
    const uint32_t crc = zip.U32(central + 16), size = zip.U32(central + 20);
    const uint32_t name_size = zip.U16(central + 28);
    if (zip.U16(central + 8) != 0 || zip.U16(central + 10) != 0) return fail("flags or method");
    if (zip.U16(central + 12) != 0 || zip.U16(central + 14) != 0x21) return fail("date or time");
    if (zip.U32(central + 24) != size) return fail("compressed size differs");
    if (zip.U16(central + 30) != 0 || zip.U16(central + 32) != 0) return fail("extra or comment");
    if (zip.U16(central + 34) != 0) return fail("disk of the entry");
    if (!zip.Has(central + 46, name_size)) return fail("central name past the end");
    ReadEntry entry;
    entry.name = std::string(zip.Slice(central + 46, name_size));
    entry.external_attributes = zip.U32(central + 38);
    const size_t local = zip.U32(central + 42);
    if (local != local_end) return fail("local header not right after the previous entry");
    if (!zip.Has(local, 30) || zip.U32(local) != 0x04034B50) return fail("bad local header");
    // From the version needed to the name's length, both headers agree.
    if (zip.Slice(local + 4, 24) != zip.Slice(central + 6, 24)) return fail("headers differ");
    if (zip.U16(local + 28) != 0) return fail("local extra field");
    if (zip.Slice(local + 30, name_size) != entry.name) return fail("local name differs");
    const size_t data_at = local + 30 + name_size;
    if (!zip.Has(data_at, size) || data_at + size > central_at) return fail("data past its room");
    entry.data = std::string(zip.Slice(data_at, size));
    if (BitwiseCrc32(entry.data) != crc) return fail("CRC-32 of " + entry.name);
    local_end = data_at + size;
    central += 46 + name_size;
    entries->push_back(std::move(entry));
  }
  if (local_end != central_at) return fail("bytes between the entries and the central directory");
  if (central != end) return fail("central directory longer than its entries");
  return true;
}

}  // namespace zorvu::zip_test

#endif  // TESTS_JAR_FORMAT_STORED_ZIP_READER_H_
