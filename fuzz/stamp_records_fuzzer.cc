// The stamping tool's records file: whatever it accepts, the launcher reads
// back exactly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "launcher/rules/launch_data_format.h"
#include "tools/stamp/records.h"

namespace {

using zorvu::launch_data::ParseError;
using zorvu::launch_data::Record;

using zorvu::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<zorvu::stamp::RecordText> texts;
  std::string error;
  // Refusing the input is a valid outcome, but only together with a message.
  if (!zorvu::stamp::SplitRecordsFile(bytes, "fuzz.records", &texts, &error)) {
    Check(!error.empty());
    return 0;
  }
  for (const zorvu::stamp::RecordText& text : texts) {
    Check(text.text.find_first_of(std::string("\r\n", 2)) == std::string::npos);
    // The result is dropped: the call is here to run the quoting on whatever text the splitter
    // accepts.
    zorvu::stamp::QuoteForMessage(text.text);
  }

  std::vector<Record> records;
  if (!zorvu::stamp::BuildRecords(texts, &records, &error)) {
    Check(!error.empty());
    return 0;
  }
  Check(records.size() == texts.size());

  std::string block = zorvu::launch_data::EncodeBlock(records);
  // The encoded block ends in a trailer that is not a record, so it is cut off before the records
  // are parsed.
  block.resize(block.size() - zorvu::launch_data::kTrailerSize);
  std::vector<Record> read_back;
  std::set<std::string> keys;
  // A repeated key is refused and not stored, so read_back would come out shorter than records and
  // the size check below would abort.
  auto sink = [&](std::string key, std::string value) {
    if (!keys.insert(key).second) return false;
    read_back.push_back({std::move(key), std::move(value)});
    return true;
  };
  Check(zorvu::launch_data::ParseRecords(block.data(), block.size(), sink, nullptr) ==
        ParseError::kNone);
  Check(read_back.size() == records.size());
  // Compared by index, so the order of the records must survive too, not just their contents.
  for (size_t i = 0; i < records.size(); ++i) {
    Check(read_back[i].key == records[i].key && read_back[i].value == records[i].value);
  }
  return 0;
}
