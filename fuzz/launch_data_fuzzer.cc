// The launch data at the end of a launcher file: the trailer, the block and
// its records, as the launcher and the stamping tool read them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "launcher/rules/launch_data_format.h"
#include "src/main/cpp/text/utf8.h"
#include "tools/stamp/launch_tail.h"
#include "tools/stamp/listing.h"
#include "tools/stamp/pe_checksum.h"
#include "tools/stamp/signature.h"
#include "tools/stamp/version_resource.h"

namespace {

using zorvu::launch_data::ParseError;
using zorvu::launch_data::Record;

using zorvu::fuzz::Check;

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

  // What --print makes of the file: the text form is one line for the
  // version and one for each record, the JSON form text without control
  // characters but its final line feed.
  if (tail.has_block || tail.nothing_appended) {
    zorvu::stamp::Listing listing;
    listing.launcher_version = zorvu::stamp::ProductVersionOf(bytes);
    Check(zorvu::text::IsValidUtf8(listing.launcher_version));
    listing.has_launch_data = tail.has_block;
    listing.why_none = tail.why_none;
    for (const Record& record : tail.records) listing.records.push_back({record, false});
    const std::string text = zorvu::stamp::TextListing(listing);
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    Check(lines == (tail.has_block ? 1 + tail.records.size() : 2));
    std::string json, error;
    if (zorvu::stamp::JsonListing(listing, &json, &error)) {
      Check(zorvu::text::IsValidUtf8(json) && json.back() == '\n');
      for (size_t i = 0; i + 1 < json.size(); ++i) {
        Check(static_cast<unsigned char>(json[i]) >= 0x20);
      }
    } else {
      Check(!error.empty());
    }
  }

  // The header checksum changes at most its own 4 bytes, and a second
  // update finds it right.
  std::string updated = bytes;
  zorvu::stamp::UpdatePeChecksum(&updated);
  Check(updated.size() == bytes.size());
  size_t changed = 0;
  for (size_t i = 0; i < size; ++i) changed += updated[i] != bytes[i];
  Check(changed <= 4);
  std::string again = updated;
  zorvu::stamp::UpdatePeChecksum(&again);
  Check(again == updated);
  return 0;
}
