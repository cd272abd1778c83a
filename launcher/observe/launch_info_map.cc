#include "launcher/observe/launch_info_map.h"

namespace zorvu::launcher {

LaunchInfoMap::LaunchInfoMap(std::initializer_list<value_type> initial) {
  for (const value_type& record : initial) {
    emplace(std::string(record.first), std::wstring(record.second));
  }
}

bool LaunchInfoMap::emplace(std::string&& key, std::wstring&& value) {
  if (find(key) != end()) return false;
  records.emplace_back(std::move(key), std::move(value));
  return true;
}

LaunchInfoMap::const_iterator LaunchInfoMap::find(std::string_view key) const {
  for (auto record = records.begin(); record != records.end(); ++record) {
    if (record->first == key) return record;
  }
  return records.end();
}

bool operator==(const LaunchInfoMap& a, const LaunchInfoMap& b) {
  if (a.size() != b.size()) return false;
  for (const LaunchInfoMap::value_type& record : a) {
    const auto other = b.find(record.first);
    if (other == b.end() || other->second != record.second) return false;
  }
  return true;
}

Failure MissingKey(const char* key) {
  return Fail("Cannot find key \"%hs\" from launch data.\n", key);
}

}  // namespace zorvu::launcher
