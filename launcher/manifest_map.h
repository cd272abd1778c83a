// The runfiles manifest in memory: a hash map from runfiles path to real
// path. Manifests of real targets have hundreds of thousands of lines, and
// every launch loads one, so the map shares the file's own bytes instead of
// copying and converting each line: only the few looked-up values are
// converted to UTF-16.
#ifndef LAUNCHER_MANIFEST_MAP_H_
#define LAUNCHER_MANIFEST_MAP_H_

#include <cstddef>
#include <cstdint>
#include <forward_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvu::launcher {

class ManifestMap {
 public:
  // Takes the whole file. Lines end at LF (a CR right before it is dropped); each
  // is "runfiles-path real-path", split at the first blank; the first line of
  // a path wins. On an empty line or one without a blank, returns false with
  // that line (decoded from UTF-8) in *bad_line.
  bool Load(std::unique_ptr<char[]> bytes, size_t size, std::wstring* bad_line);

  bool empty() const { return entries.empty(); }
  size_t size() const { return entries.size(); }
  std::optional<std::wstring> Find(const std::wstring& runfiles_path) const;

 private:
  struct Entry {
    const char* key;  // UTF-8; the value follows the key and one blank
    uint32_t key_size;
    uint32_t value_size;
  };

  bool AddLine(const char* begin, const char* end, std::wstring* bad_line);
  void Insert(const char* key, size_t key_size, size_t value_size);
  size_t SlotOf(std::string_view key) const;
  void Grow();

  std::unique_ptr<char[]> file;
  // Lines that are not valid UTF-8, re-encoded from their UTF-16 form.
  std::forward_list<std::string> repaired;
  std::vector<Entry> entries;
  std::vector<uint32_t> slots;  // open addressing: entry index + 1, 0 when free
};

}  // namespace zorvu::launcher

#endif  // LAUNCHER_MANIFEST_MAP_H_
