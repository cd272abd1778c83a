// The runfiles manifest as a launch uses it. A launch knows from its launch
// data and arguments which runfiles paths it will look up before it reads
// the manifest, so one scan checks every line and keeps the real paths of
// just those: only they are converted to UTF-16. Any other path is still
// found, at the cost of a scan of its own.
#ifndef LAUNCHER_MANIFEST_MAP_H_
#define LAUNCHER_MANIFEST_MAP_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/manifest_format.h"

namespace zorvu::launcher {

class ManifestMap {
 public:
  // bytes: the whole file, which must outlive the map. On an empty line or
  // one without a blank, returns false with that line (decoded from UTF-8)
  // in *bad_line.
  bool Load(std::string_view bytes, const std::vector<std::wstring>& wanted,
            std::wstring* bad_line);

  // A good manifest has an entry for each of its lines.
  bool empty() const { return bytes.empty(); }
  std::optional<std::wstring> Find(const std::wstring& runfiles_path) const;

 private:
  std::string_view bytes;
  manifest::KeySet keys;
  std::vector<std::optional<std::string_view>> values;  // by index in keys
};

}  // namespace zorvu::launcher

#endif  // LAUNCHER_MANIFEST_MAP_H_
