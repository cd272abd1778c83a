// The manifest scan against a plain reading of the format written here: the
// same first bad line, and for every key looked up the first line's value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/manifest_format.h"
#include "src/main/cpp/text/utf8.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

struct Line {
  std::string text;  // up to its first NUL, without the CR before its LF
};

std::vector<Line> LinesOf(const std::string& bytes) {
  std::vector<Line> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    const bool has_line_feed = end != std::string::npos;
    if (!has_line_feed) end = bytes.size();
    std::string text = bytes.substr(start, end - start);
    if (has_line_feed && !text.empty() && text.back() == '\r') text.pop_back();
    text = text.substr(0, text.find('\0'));
    lines.push_back({text});
    start = end + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<Line> lines = LinesOf(bytes);

  // Keys: the runfiles paths of the first lines that are UTF-8, and one that
  // no line holds.
  std::vector<std::string> keys = {"zorvu/no such path"};
  for (const Line& line : lines) {
    const size_t blank = line.text.find(' ');
    if (blank == std::string::npos || keys.size() >= 8) continue;
    const std::string key = line.text.substr(0, blank);
    if (zorvu::text::IsValidUtf8(key)) keys.push_back(key);
  }
  const zorvu::manifest::KeySet key_set(keys);
  const zorvu::manifest::ScanResult result = zorvu::manifest::ScanManifest(bytes, key_set, nullptr);

  std::optional<std::string> bad;
  std::vector<std::optional<std::string>> expected(key_set.size());
  for (const Line& line : lines) {
    const size_t blank = line.text.find(' ');
    if (line.text.empty() || blank == std::string::npos) {
      bad = line.text;
      break;
    }
    const std::string key = line.text.substr(0, blank);
    if (!zorvu::text::IsValidUtf8(key)) continue;
    const size_t index = key_set.Find(key);
    if (index != zorvu::manifest::KeySet::kNone && !expected[index]) {
      expected[index] = line.text.substr(blank + 1);
    }
  }
  Check(result.ok == !bad.has_value());
  if (!result.ok) {
    Check(std::string(result.bad_line) == *bad);
    return 0;
  }
  Check(result.values.size() == key_set.size());
  for (size_t i = 0; i < key_set.size(); ++i) {
    Check(result.values[i].has_value() == expected[i].has_value());
    if (expected[i]) Check(std::string(*result.values[i]) == *expected[i]);
  }
  return 0;
}
