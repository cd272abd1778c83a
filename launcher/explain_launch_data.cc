#include "launcher/explain_launch_data.h"

#include <algorithm>
#include <string>
#include <vector>

#include "launcher/explain.h"
#include "launcher/launch_keys.h"
#include "src/main/cpp/util/strings.h"

namespace zorvu::launcher {

void ExplainLaunchData(const LaunchInfoMap& launch_info) {
  if (!Explaining()) return;
  auto binary_type = launch_info.find(launch_data::kBinaryType);
  const uint8_t kind = binary_type == launch_info.end()
                           ? 0
                           : launch_data::KindOf(mintu_util::WstringToCstring(binary_type->second));
  for (const launch_data::KeyInfo& info : launch_data::LaunchKeys()) {
    auto record = launch_info.find(info.key);
    if (record != launch_info.end() && (kind == 0 || (info.kinds & kind) != 0)) {
      Explain(L"launch data: %hs=%ls", info.key, record->second.c_str());
    }
  }
  std::vector<std::string> unread;
  for (const auto& [key, value] : launch_info) {
    if (!launch_data::KindReads(kind == 0 ? launch_data::kEveryKind : kind, key)) {
      unread.push_back(key);
    }
  }
  std::sort(unread.begin(), unread.end());
  for (const std::string& key : unread) {
    Explain(L"launch data: %hs=%ls (not read by this launcher)", key.c_str(),
            launch_info.at(key).c_str());
  }
}

}  // namespace zorvu::launcher
