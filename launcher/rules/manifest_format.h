// The runfiles manifest's format, on bytes alone. Portable C++: the native
// host build compiles it too.
//
// A manifest is lines that end at LF; a CR right before an LF is not part of
// its line, and the last line need not end with LF. The text of a line ends
// at its first NUL, as a C string would. Each line is "runfiles-path
// real-path", split at its first blank: the runfiles path holds no blank, the
// real path may hold blanks or be empty. An empty line, or one without a
// blank, is bad. When a runfiles path is listed twice, the first line wins.
//
// A launch looks up a handful of paths in manifests of up to millions of
// lines, so a scan checks every line but keeps only the lines it was asked
// for: its cost is that of reading the bytes once.
#ifndef LAUNCHER_RULES_MANIFEST_FORMAT_H_
#define LAUNCHER_RULES_MANIFEST_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvu::manifest {

// The runfiles paths (UTF-8) that a scan looks for; repeats count once.
class KeySet {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  KeySet() = default;
  explicit KeySet(const std::vector<std::string>& keys);

  size_t size() const { return keys.size(); }
  const std::string& key(size_t index) const { return keys[index]; }
  // The index of key, or kNone.
  size_t Find(std::string_view key) const { return Find(key, HashKey(key)); }
  size_t Find(std::string_view key, uint64_t hash) const;
  // False for most hashes that are not of a key: nearly every line of a
  // manifest is turned away by this alone.
  bool MayHold(uint64_t hash) const { return (filter[hash >> 56] >> (hash >> 50 & 63)) & 1; }
  // Likewise for most lengths that no key has, before any hash: a launch
  // with a few keys turns away nearly every line by its length alone.
  bool MayHoldLength(size_t length) const {
    if (length >= kShortKey) return longest_key >= kShortKey;
    return (lengths[length >> 6] >> (length & 63)) & 1;
  }
  // A bit for each length below 64 that a key has.
  uint64_t ShortLengths() const { return lengths[0]; }
  // Only then can a line whose runfiles path is not valid UTF-8 match.
  bool HasReplacementCharacter() const { return has_replacement_character; }
  // Bytes of the longest key.
  size_t longest() const { return longest_key; }

  // Equal to what the scan computes for the runfiles path of each line.
  static uint64_t HashKey(std::string_view key);

 private:
  std::vector<std::string> keys;
  std::vector<uint32_t> slots;  // open addressing: index + 1, 0 when free
  int shift = 64;
  static constexpr size_t kShortKey = 256;
  uint64_t filter[256] = {};              // a bit for each 14-bit hash prefix of a key
  uint64_t lengths[kShortKey / 64] = {};  // a bit for the length of each shorter key
  bool has_replacement_character = false;
  size_t longest_key = 0;
};

// The UTF-8 of what the platform's conversion to UTF-16 makes of bytes that
// are not valid UTF-8 (malformed parts become U+FFFD).
using Utf8Repair = std::string (*)(std::string_view bytes);

struct ScanResult {
  bool ok = true;
  // When not ok: the text of the first bad line.
  std::string_view bad_line;
  // The LFs passed: all of them, or when not ok those before the bad line.
  size_t lines = 0;
  // For each key of the set, by its index: the real path of the first line
  // that lists it, a view into the scanned bytes.
  std::vector<std::optional<std::string_view>> values;
};

// Checks every line of bytes, stopping at the first bad one. A line whose
// runfiles path is not valid UTF-8 is looked up as repair makes it; when
// repair is null such a line matches no key.
ScanResult ScanManifest(std::string_view bytes, const KeySet& keys, Utf8Repair repair);

}  // namespace zorvu::manifest

#endif  // LAUNCHER_RULES_MANIFEST_FORMAT_H_
