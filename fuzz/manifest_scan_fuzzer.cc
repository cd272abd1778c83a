// The manifest scan against a plain reading of the format written here: the
// same first bad line and count of lines before it, and for every key looked
// up the first line's value. Keys that are not UTF-8 are looked up repaired,
// as the launcher does; the seeds and the dictionary hold keys of 256 bytes
// and more, which pass the scan's length filter by another way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "launcher/rules/manifest_format.h"
#include "src/main/cpp/text/utf8.h"

namespace {

using zorvu::fuzz::Check;

struct Line {
  std::string text;  // up to its first NUL, without the CR before its LF
  bool ends_with_line_feed;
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
    lines.push_back({text, has_line_feed});
    start = end + 1;
  }
  return lines;
}

// How many continuation bytes follow a lead byte, and the range the first of
// them must lie in (no overlong form, surrogate or code point past U+10FFFF);
// 0 for a byte that cannot lead.
struct Lead {
  int continuations;
  unsigned char low, high;
};
Lead LeadOf(unsigned char c) {
  if (c >= 0xC2 && c <= 0xDF) return {1, 0x80, 0xBF};
  if (c == 0xE0) return {2, 0xA0, 0xBF};
  if (c == 0xED) return {2, 0x80, 0x9F};
  if (c >= 0xE1 && c <= 0xEF) return {2, 0x80, 0xBF};
  if (c == 0xF0) return {3, 0x90, 0xBF};
  if (c == 0xF4) return {3, 0x80, 0x8F};
  if (c >= 0xF1 && c <= 0xF3) return {3, 0x80, 0xBF};
  return {0, 0, 0};
}

// Each maximal part that is not UTF-8 becomes U+FFFD, as a conversion to
// UTF-16 makes it: at most three bytes in, three bytes out.
std::string Repair(std::string_view bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      out += bytes[i++];
      continue;
    }
    const Lead lead = LeadOf(c);
    size_t n = 1;
    for (int k = 0; k < lead.continuations && i + n < bytes.size(); ++k, ++n) {
      const unsigned char next = static_cast<unsigned char>(bytes[i + n]);
      const unsigned char low = k == 0 ? lead.low : 0x80;
      const unsigned char high = k == 0 ? lead.high : 0xBF;
      if (next < low || next > high) break;
    }
    if (lead.continuations > 0 && n == static_cast<size_t>(lead.continuations) + 1) {
      out.append(bytes.substr(i, n));
    } else {
      out += "\xEF\xBF\xBD";
    }
    i += n;
  }
  return out;
}

// What a line's runfiles path is looked up as.
std::string LookedUpAs(const std::string& key) {
  return zorvu::text::IsValidUtf8(key) ? key : Repair(key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<Line> lines = LinesOf(bytes);

  // Keys: the runfiles paths of the first lines, and one that no line holds.
  std::vector<std::string> keys = {"zorvu/no such path"};
  for (const Line& line : lines) {
    const size_t blank = line.text.find(' ');
    if (blank == std::string::npos || keys.size() >= 8) continue;
    keys.push_back(LookedUpAs(line.text.substr(0, blank)));
  }
  const zorvu::manifest::KeySet key_set(keys);
  const zorvu::manifest::ScanResult result = zorvu::manifest::ScanManifest(bytes, key_set, Repair);

  std::optional<std::string> bad;
  size_t lines_before = 0;
  std::vector<std::optional<std::string>> expected(key_set.size());
  for (const Line& line : lines) {
    const size_t blank = line.text.find(' ');
    if (line.text.empty() || blank == std::string::npos) {
      bad = line.text;
      break;
    }
    const size_t index = key_set.Find(LookedUpAs(line.text.substr(0, blank)));
    if (index != zorvu::manifest::KeySet::kNone && !expected[index]) {
      expected[index] = line.text.substr(blank + 1);
    }
    if (line.ends_with_line_feed) ++lines_before;
  }
  Check(result.ok == !bad.has_value());
  Check(result.lines == lines_before);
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
