// The launch data as the launcher reads it: key (bytes, compared exactly) to
// value (converted from UTF-8). A target has a dozen records or so; a list
// searched in order finds one as fast as a hash table would, in a fraction
// of the code that every copy of the launcher carries.
#ifndef LAUNCHER_OBSERVE_LAUNCH_INFO_MAP_H_
#define LAUNCHER_OBSERVE_LAUNCH_INFO_MAP_H_

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "launcher/failure.h"

namespace zorvu::launcher {

class LaunchInfoMap {
 public:
  using value_type = std::pair<std::string, std::wstring>;
  using const_iterator = std::vector<value_type>::const_iterator;
  using iterator = const_iterator;

  LaunchInfoMap() = default;
  // The first record of a key wins, as in emplace.
  LaunchInfoMap(std::initializer_list<value_type> records);

  // Adds the record unless its key is there already; true when added.
  bool emplace(std::string&& key, std::wstring&& value);
  const_iterator find(std::string_view key) const;

  const_iterator begin() const { return records.begin(); }
  const_iterator end() const { return records.end(); }
  size_t size() const { return records.size(); }
  bool empty() const { return records.empty(); }

  // The same records, in any order.
  friend bool operator==(const LaunchInfoMap& a, const LaunchInfoMap& b);

 private:
  std::vector<value_type> records;
};

// What stops a launch whose launch data lacks key.
Failure MissingKey(const char* key);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_OBSERVE_LAUNCH_INFO_MAP_H_
