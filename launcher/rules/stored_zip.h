// A zip archive of stored (uncompressed) entries, bytes in and bytes out:
// each entry's local header and data, then the central directory and its
// end record. Every entry carries the DOS time 1980-01-01 00:00, so the same
// entries always give the same bytes. Portable: no system calls.
#ifndef LAUNCHER_RULES_STORED_ZIP_H_
#define LAUNCHER_RULES_STORED_ZIP_H_

#include <initializer_list>
#include <string>
#include <string_view>

namespace zorvu::launcher {

// A name ending in '/' is a directory (its data empty). Names and data must
// fit the plain zip format (names under 64 KiB, data under 4 GiB, fewer than
// 65,535 entries): there is no Zip64 record.
struct StoredEntry {
  std::string_view name;
  std::string_view data;
};

std::string StoredZip(std::initializer_list<StoredEntry> entries);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_RULES_STORED_ZIP_H_
