// The stamping tool's reading of a launcher's PE image on any bytes: the
// version resource it shows, and the signature it finds and removes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/check.h"
#include "src/main/cpp/text/utf8.h"
#include "tools/stamp/signature.h"
#include "tools/stamp/version_resource.h"

namespace {

using zorvu::launch_data::CertificateTable;
using zorvu::launch_data::CertificateTableKind;

using zorvu::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // Shown on a line of --print: UTF-8, without the NUL that ends the value.
  const std::string version = zorvu::stamp::ProductVersionOf(bytes);
  Check(zorvu::text::IsValidUtf8(version));
  Check(version.find('\0') == std::string::npos);

  // A removed signature leaves the file as it was before signing: cut at
  // the table, with no table left to find.
  const CertificateTable table = zorvu::stamp::LocateSignature(bytes);
  if (table.kind == CertificateTableKind::kAtEnd || table.kind == CertificateTableKind::kNotAtEnd) {
    std::string stripped = bytes;
    zorvu::stamp::StripSignature(table, &stripped);
    Check(stripped.size() == table.offset);
    for (size_t i = 0; i < stripped.size(); ++i) {
      const bool zeroed = (i >= table.entry_position && i < table.entry_position + 8) ||
                          (i >= table.checksum_position && i < table.checksum_position + 4);
      Check(stripped[i] == (zeroed ? '\0' : bytes[i]));
    }
    Check(zorvu::stamp::LocateSignature(stripped).kind == CertificateTableKind::kNone);
  }
  return 0;
}
