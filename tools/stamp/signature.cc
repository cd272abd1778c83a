/*
 * Applies the launcher's certificate table locator to a file held in a string, and reports or
 * removes the table it finds.
 */
#include "tools/stamp/signature.h"

namespace zorvu::stamp {

using launch_data::CertificateTable;

CertificateTable LocateSignature(const std::string& file_bytes) {
  return launch_data::LocateCertificateTable(
      reinterpret_cast<const unsigned char*>(file_bytes.data()), file_bytes.size(),
      file_bytes.size());
}

std::string InvalidTableMessage(const std::string& path, const CertificateTable& table,
                                size_t file_size) {
  return path + " has a certificate table entry that does not fit the file (offset " +
         std::to_string(table.offset) + ", size " + std::to_string(table.size) + ", file " +
         std::to_string(file_size) + " bytes)";
}

void StripSignature(const CertificateTable& table, std::string* file_bytes) {
  // The cut also drops whatever was appended after the table. Both header fields must lie before
  // table.offset, since replace throws for a position past the new end.
  file_bytes->resize(table.offset);
  file_bytes->replace(table.entry_position, 8, 8, '\0');
  file_bytes->replace(table.checksum_position, 4, 4, '\0');
}

}  // namespace zorvu::stamp
