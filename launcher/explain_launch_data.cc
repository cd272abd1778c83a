/*
 * Explains the records in two passes: over the key table for what the launch's kind reads, then
 * over the map for the rest. The kind is a bit mask that both passes test.
 */
#include "launcher/explain_launch_data.h"

#include <cstdint>
#include <string>

#include "launcher/explain.h"
#include "launcher/rules/launch_keys.h"
#include "src/main/cpp/util/strings.h"

namespace zorvu::launcher {

void ExplainLaunchData(const LaunchInfoMap& launch_info) {
  if (!Explaining()) return;
  auto binary_type = launch_info.find(launch_data::kBinaryType);
  const uint8_t kind = binary_type == launch_info.end()
                           ? 0
                           : launch_data::KindOf(mintu_util::WstringToCstring(binary_type->second));
  // Without a kind it knows, the launcher reads what any kind reads.
  const uint8_t readers = kind == 0 ? uint8_t{launch_data::kEveryKind} : kind;
  for (const launch_data::KeyInfo& info : launch_data::LaunchKeys()) {
    auto record = launch_info.find(info.key);
    if (record != launch_info.end() && (info.kinds & readers) != 0 &&
        info.need != launch_data::Need::kNoLonger) {
      Explain("launch data: %ls=%ls", info.key, record->second);
    }
  }
  // The unread keys by name, smallest first: few enough to pick one by one.
  const std::string* last = nullptr;
  // Each round picks the smallest unread key above the last one shown, so the map's own order does
  // not matter: unread keys c, a, b come out as a, b, c, and a fourth round finds none and ends
  // the loop.
  for (;;) {
    const LaunchInfoMap::value_type* next = nullptr;
    for (const auto& record : launch_info) {
      if (launch_data::KindReads(readers, record.first)) continue;
      if (last != nullptr && record.first <= *last) continue;
      if (next == nullptr || record.first < next->first) next = &record;
    }
    if (next == nullptr) break;
    Explain("launch data: %ls=%ls (not read by this launcher)", next->first, next->second);
    // Points at the key inside the map, which stays valid because nothing here changes the map.
    last = &next->first;
  }
}

}  // namespace zorvu::launcher
