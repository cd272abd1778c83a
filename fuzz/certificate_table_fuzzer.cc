// The certificate-table locator on any header bytes: what it accepts fits
// the file, and removing a signature touches only bytes before the table.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/check.h"
#include "launcher/rules/certificate_table.h"

namespace {

using zorvu::launch_data::CertificateTable;
using zorvu::launch_data::CertificateTableKind;

using zorvu::fuzz::Check;

}  // namespace

// The input is the start of a file; its first byte, when there is one, says
// how much longer the file is than the input (a launcher reads only the
// headers, so the rest may lie beyond them).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint64_t extra = size > 0 ? uint64_t{data[0]} * 977 : 0;
  const uint64_t file_size = size + extra;
  const CertificateTable table = zorvu::launch_data::LocateCertificateTable(data, size, file_size);
  const uint64_t data_end = zorvu::launch_data::LaunchDataEnd(table, file_size);
  Check(data_end <= file_size);
  const uint64_t table_end = uint64_t{table.offset} + table.size;
  switch (table.kind) {
    case CertificateTableKind::kNone:
      Check(data_end == file_size);
      break;
    case CertificateTableKind::kInvalid:
      Check(data_end == file_size);
      Check(table.offset != 0 || table.size != 0);
      break;
    case CertificateTableKind::kAtEnd:
    case CertificateTableKind::kNotAtEnd: {
      Check(table.size > 0 && table_end <= file_size);
      Check((table_end == file_size) == (table.kind == CertificateTableKind::kAtEnd));
      // The entry and the checksum lie in the header bytes read, before the table.
      const size_t read = std::min(size, zorvu::launch_data::kHeaderBytes);
      Check(table.entry_position + 8 <= read && table.entry_position + 8 <= table.offset);
      Check(table.checksum_position + 4 <= read && table.checksum_position + 4 <= table.offset);
      break;
    }
  }
  return 0;
}
