// The launch data format, shared by the launcher's reader and the stamping
// tool's writer. Portable C++: the tool also builds natively on Linux.
//
// A launcher file ends with a block of N bytes and an 8-byte little-endian
// signed N. The block holds records "key=value", separated by one or more
// NUL bytes; the first '=' splits a record, the key must not be empty, keys
// are unique and compared byte for byte.
#ifndef LAUNCHER_RULES_LAUNCH_DATA_FORMAT_H_
#define LAUNCHER_RULES_LAUNCH_DATA_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "launcher/function_ref.h"

namespace zorvu::launch_data {

constexpr size_t kTrailerSize = 8;

struct Record {
  std::string key;
  std::string value;
};

enum class ParseError {
  kNone,
  kNoEqualSign,   // bad_text: the record
  kEmptyKey,      // bad_text: the record
  kDuplicateKey,  // bad_text: the key
};

// Called for each record in order; returns false when the key was already
// taken, which stops the parse with kDuplicateKey.
using RecordSink = FunctionRef<bool(std::string key, std::string value)>;

// Parses n bytes. Never reads beyond them. Stops at the first bad record,
// with its text in *bad_text (when not null). NUL bytes at the end of the
// block are padding, not an empty record.
ParseError ParseRecords(const char* bytes, size_t n, const RecordSink& sink, std::string* bad_text);

// The 8-byte trailer.
int64_t DecodeTrailer(const unsigned char* eight_bytes);
void EncodeTrailer(int64_t n, unsigned char* eight_bytes);

// Records each followed by one NUL, then the trailer.
std::string EncodeBlock(const std::vector<Record>& records);

// The same, with NUL bytes after the records (the reader skips them) so that
// executable_size bytes followed by the result make a multiple of 8. A
// signer starts its certificate table on an 8-byte boundary: the trailer
// then ends right where the table begins, with no zeros of the signer's
// between them.
std::string EncodeAlignedBlock(const std::vector<Record>& records, uint64_t executable_size);

}  // namespace zorvu::launch_data

#endif  // LAUNCHER_RULES_LAUNCH_DATA_FORMAT_H_
