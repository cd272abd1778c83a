// Manifests of a given size, and manifests whose main-file line (or a bad
// line) lies across the end of a read chunk in each way it can.
#ifndef TESTS_E2E_MANIFEST_LINES_H_
#define TESTS_E2E_MANIFEST_LINES_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zorvu::testing {

// Good lines of exactly n bytes (n is 0 or at least 4), none of them for
// ws/pkg/main.py.
inline std::string LinesOf(size_t n) {
  std::string out;
  out.reserve(n);
  for (size_t i = 0; out.size() < n; ++i) {
    const size_t left = n - out.size();
    // Never leaves fewer than four bytes for the last line.
    const size_t length = left > 130 ? 64 : left > 67 ? left / 2 : left;
    std::string key = "ws/f" + std::to_string(i);
    if (key.size() + 3 > length) key = "f";
    out += key + ' ' + std::string(length - key.size() - 2, 'x') + '\n';
  }
  return out;
}

struct ManifestAtChunkEnd {
  const char* name;
  std::string bytes;
  // The refused line's text; none when ws/pkg/main.py is C:\found.
  std::optional<std::string> bad_line;
};

// chunk: the reader's chunk size, C below.
inline std::vector<ManifestAtChunkEnd> ManifestsAtChunkEnds(size_t chunk) {
  const std::string main = "ws/pkg/main.py C:\\found";  // its blank at 14, its LF at 23
  const std::string tail = LinesOf(100);
  const std::string bad = "no-blank-in-this-line";
  return {
      {"the line starts at C", LinesOf(chunk) + main + "\n" + tail, {}},
      {"its first byte ends the chunk", LinesOf(chunk - 1) + main + "\n" + tail, {}},
      {"its blank ends the chunk", LinesOf(chunk - 15) + main + "\n" + tail, {}},
      {"its blank starts the next", LinesOf(chunk - 14) + main + "\n" + tail, {}},
      {"its LF ends the chunk", LinesOf(chunk - 24) + main + "\n" + tail, {}},
      {"its LF starts the next", LinesOf(chunk - 23) + main + "\n" + tail, {}},
      {"CR ends the chunk, LF starts the next", LinesOf(chunk - 24) + main + "\r\n" + tail, {}},
      {"the file ends at C with LF", LinesOf(chunk - 24) + main + "\n", {}},
      {"the file ends at C without LF", LinesOf(chunk - 23) + main, {}},
      {"the file ends one past C", LinesOf(chunk - 22) + main, {}},
      {"the file ends one before C", LinesOf(chunk - 24) + main, {}},
      {"a first line of C bytes", "ws/long " + std::string(chunk - 9, 'x') + "\n" + main, {}},
      {"a first line of C + 1 bytes", "ws/long " + std::string(chunk - 8, 'x') + "\n" + main, {}},
      {"a line of two and a half chunks",
       LinesOf(1000) + "ws/long " + std::string(chunk * 5 / 2, 'x') + "\n" + main + "\n" + tail,
       {}},
      {"in the third chunk", LinesOf(2 * chunk + 500) + main + "\n" + tail, {}},
      {"a bad line across C", LinesOf(chunk - 10) + bad + "\n" + main + "\n", bad},
      {"a bad line ending the file at C", LinesOf(chunk - bad.size()) + bad, bad},
      {"an empty line at C", LinesOf(chunk) + "\n" + main + "\n", ""},
  };
}

}  // namespace zorvu::testing

#endif  // TESTS_E2E_MANIFEST_LINES_H_
