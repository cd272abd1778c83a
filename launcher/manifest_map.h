// The runfiles manifest as a launch uses it. A launch knows from its launch
// data and arguments which runfiles paths it will look up before it reads
// the manifest, so one scan checks every line and keeps the real paths of
// just those. Any other path is still found, by reading the manifest again.
#ifndef LAUNCHER_MANIFEST_MAP_H_
#define LAUNCHER_MANIFEST_MAP_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/manifest_format.h"

namespace zorvu::launcher {

enum class ManifestStatus { kOk, kCannotOpen, kCannotRead, kBadLine };

// Takes the next piece of a manifest, which holds whole lines; false to stop.
using PieceSink = std::function<bool(std::string_view piece)>;
// Hands a whole manifest to a sink in order, in pieces.
using ManifestReader = std::function<ManifestStatus(const PieceSink& sink)>;

class ManifestMap {
 public:
  // Reads the manifest, checking every line. On an empty line or one without
  // a blank, returns kBadLine with that line (decoded from UTF-8) in
  // *bad_line. Keeps reader for lookups of paths that were not wanted.
  ManifestStatus Load(ManifestReader reader, const std::vector<std::wstring>& wanted,
                      std::wstring* bad_line);

  // A good manifest has an entry for each of its lines.
  bool empty() const { return !has_lines; }
  std::optional<std::wstring> Find(const std::wstring& runfiles_path) const;

 private:
  ManifestReader reader;
  manifest::KeySet keys;
  std::vector<std::optional<std::string>> values;  // UTF-8, by index in keys
  bool has_lines = false;
};

}  // namespace zorvu::launcher

#endif  // LAUNCHER_MANIFEST_MAP_H_
