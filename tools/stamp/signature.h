// A signed launcher: stamping it would leave data outside what its
// signature covers, so the tool finds the certificate table with the
// launcher's own locator and removes it only when asked.
#ifndef TOOLS_STAMP_SIGNATURE_H_
#define TOOLS_STAMP_SIGNATURE_H_

#include <string>

#include "launcher/rules/certificate_table.h"

namespace zorvu::stamp {

launch_data::CertificateTable LocateSignature(const std::string& file_bytes);

// Why path's certificate table entry cannot be used (for kInvalid).
std::string InvalidTableMessage(const std::string& path, const launch_data::CertificateTable& table,
                                size_t file_size);

// Cuts the file at the table and zeroes the security entry and the header
// checksum, which the signer set: what is left is the file as it was before
// signing, apart from the checksum, which the writer of the result sets
// anew. For kAtEnd and kNotAtEnd only.
void StripSignature(const launch_data::CertificateTable& table, std::string* file_bytes);

}  // namespace zorvu::stamp

#endif  // TOOLS_STAMP_SIGNATURE_H_
