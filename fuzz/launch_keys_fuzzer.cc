// The key table's checks on any records: a set that is not refused holds
// every key its kind reads on every launch, and each finding names a key as
// the records really have it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "launcher/rules/launch_data_format.h"
#include "launcher/rules/launch_keys.h"

namespace {

using zorvu::launch_data::Finding;
using zorvu::launch_data::Record;

using zorvu::fuzz::Check;

const Record* Find(const std::vector<Record>& records, const std::string& key) {
  for (const Record& record : records) {
    if (record.key == key) return &record;
  }
  return nullptr;
}

// A block may repeat a key; each record is judged on its own.
bool HasRecord(const std::vector<Record>& records, const std::string& key,
               const std::string& value) {
  for (const Record& record : records) {
    if (record.key == key && record.value == value) return true;
  }
  return false;
}

void CheckFinding(const Finding& finding, const std::vector<Record>& records) {
  const Record* record = Find(records, finding.key);
  const zorvu::launch_data::KeyInfo* info = zorvu::launch_data::FindKey(finding.key);
  switch (finding.type) {
    case Finding::kUnknownKind:
      Check(record != nullptr && record->value == finding.value && finding.kind == 0);
      Check(zorvu::launch_data::KindOf(finding.value) == 0);
      break;
    case Finding::kMissingKey:
    case Finding::kMissingByFlags:
      Check(record == nullptr && info != nullptr);
      Check(finding.kind == 0 || (info->kinds & finding.kind) != 0);
      break;
    case Finding::kBadValue:
      Check(info != nullptr && HasRecord(records, finding.key, finding.value));
      Check(!zorvu::launch_data::ValueFits(info->rule, finding.value));
      break;
    case Finding::kUnknownKey:
      Check(record != nullptr && !zorvu::launch_data::KindKnows(finding.kind, finding.key));
      break;
  }
}

}  // namespace

// The input is a launch-data block: records of key=value, each ended by NUL.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<Record> records;
  auto sink = [&records](std::string key, std::string value) {
    records.push_back({std::move(key), std::move(value)});
    return true;
  };
  std::string bad_text;
  if (zorvu::launch_data::ParseRecords(reinterpret_cast<const char*>(data), size, sink,
                                       &bad_text) != zorvu::launch_data::ParseError::kNone) {
    return 0;
  }
  const std::vector<Finding> findings = zorvu::launch_data::CheckLaunchRecords(records);
  bool refused = false;
  for (const Finding& finding : findings) {
    CheckFinding(finding, records);
    refused = refused || finding.IsRefusal();
  }
  if (refused) return 0;

  // Not refused: a known kind, and every key it always reads is there.
  const Record* binary_type = Find(records, zorvu::launch_data::kBinaryType);
  Check(binary_type != nullptr);
  const uint8_t kind = zorvu::launch_data::KindOf(binary_type->value);
  Check(kind != 0);
  for (const zorvu::launch_data::KeyInfo& info : zorvu::launch_data::LaunchKeys()) {
    if ((info.kinds & kind) != 0 && info.need == zorvu::launch_data::Need::kAlways) {
      Check(Find(records, info.key) != nullptr);
    }
  }
  // Each record the kind does not know is named once.
  for (const Record& record : records) {
    if (zorvu::launch_data::KindKnows(kind, record.key)) continue;
    size_t named = 0;
    for (const Finding& finding : findings) {
      named += finding.type == Finding::kUnknownKey && finding.key == record.key;
    }
    Check(named >= 1);
  }
  return 0;
}
