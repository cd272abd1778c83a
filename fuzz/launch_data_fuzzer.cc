// The launch data at the end of a launcher file: the trailer, the block and
// its records, as the launcher and the stamping tool read them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "launcher/launch_data_format.h"
#include "tools/stamp/launch_tail.h"
#include "tools/stamp/signature.h"

namespace {

using zorvu::launch_data::ParseError;
using zorvu::launch_data::Record;

void Check(bool condition) {
  if (!condition) std::abort();
}

// The records of a block, as the launcher's reader takes them.
ParseError Parse(const std::string& block, std::vector<Record>* records) {
  std::set<std::string> keys;
  auto sink = [&](std::string key, std::string value) {
    if (!keys.insert(key).second) return false;
    records->push_back({std::move(key), std::move(value)});
    return true;
  };
  std::string bad_text;
  ParseError error = zorvu::launch_data::ParseRecords(block.data(), block.size(), sink, &bad_text);
  Check(error == ParseError::kNone || bad_text.find('\0') == std::string::npos);
  return error;
}

bool SameRecords(const std::vector<Record>& a, const std::vector<Record>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].key != b[i].key || a[i].value != b[i].value) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // The input as a block: every accepted record has a key without '=' or
  // NUL and a value without NUL, and writing the records again reads back
  // the same.
  std::vector<Record> records;
  if (Parse(bytes, &records) == ParseError::kNone) {
    for (const Record& record : records) {
      Check(!record.key.empty());
      Check(record.key.find_first_of(std::string("=\0", 2)) == std::string::npos);
      Check(record.value.find('\0') == std::string::npos);
    }
    std::string written = zorvu::launch_data::EncodeBlock(records);
    std::vector<Record> again;
    Check(Parse(written.substr(0, written.size() - zorvu::launch_data::kTrailerSize), &again) ==
          ParseError::kNone);
    Check(SameRecords(records, again));
  }

  // The input as a whole file, whose data ends where a signature's
  // certificate table begins: the block never reaches outside it.
  const size_t data_end = static_cast<size_t>(
      zorvu::launch_data::LaunchDataEnd(zorvu::stamp::LocateSignature(bytes), size));
  Check(data_end <= size);
  zorvu::stamp::LaunchTail tail = zorvu::stamp::InspectTail(bytes, data_end);
  Check(tail.executable_size <= data_end);
  if (tail.has_block) {
    Check(!tail.records.empty());
    Check(data_end - tail.executable_size >= zorvu::launch_data::kTrailerSize);
  } else {
    Check(!tail.why_none.empty());
  }
  return 0;
}
