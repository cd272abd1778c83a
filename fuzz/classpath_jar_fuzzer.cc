// The classpath jar of any classpath: read back by a reader of its own
// (tests/jar_format/stored_zip_reader.h), it holds "META-INF/" and then a
// manifest whose lines a JVM takes (ASCII, CR LF, at most 72 characters,
// continuations after one blank) and whose unfolded Class-Path attribute
// lists the escaped entries in order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/utf16_input.h"
#include "launcher/rules/classpath_manifest.h"
#include "tests/jar_format/stored_zip_reader.h"

namespace {

using zorvu::fuzz::Check;

// The attribute again, from the manifest's lines.
std::string Unfolded(const std::string& manifest) {
  const std::string version = "Manifest-Version: 1.0\r\n";
  Check(manifest.compare(0, version.size(), version) == 0);
  std::string attribute;
  size_t start = version.size();
  while (start < manifest.size()) {
    const size_t end = manifest.find("\r\n", start);
    Check(end != std::string::npos);
    std::string line = manifest.substr(start, end - start);
    Check(line.size() <= 72);
    for (char c : line) Check(c >= 0x20 && c < 0x7F);
    if (start > version.size()) {
      Check(!line.empty() && line[0] == ' ');
      line.erase(0, 1);
    }
    Check(!line.empty());
    attribute += line;
    start = end + 2;
  }
  return attribute;
}

}  // namespace

// The input is the classpath: UTF-16 units, entries apart at NUL units; an
// entry whose first unit is odd stands for a directory.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string attribute = "Class-Path:";
  std::vector<std::string> expected;
  for (const std::u16string& piece : zorvu::fuzz::PiecesAtNul(zorvu::fuzz::Utf16Of(data, size))) {
    std::string value = zorvu::launcher::EscapeClasspathEntry(std::wstring(piece.begin(), piece.end()));
    if (!piece.empty() && piece[0] % 2) value = zorvu::launcher::AsDirectoryEntry(value);
    attribute += ' ' + value;
    expected.push_back(value);
  }
  const std::string manifest = zorvu::launcher::ManifestText(attribute);
  const std::string jar = zorvu::launcher::ManifestOnlyJar(manifest);
  Check(jar == zorvu::launcher::ManifestOnlyJar(manifest));

  std::vector<zorvu::zip_test::ReadEntry> entries;
  std::string fault;
  Check(zorvu::zip_test::ReadStoredZip(jar, &entries, &fault));
  Check(entries.size() == 2);
  Check(entries[0].name == "META-INF/" && entries[0].data.empty());
  Check(entries[0].external_attributes == 0x10);
  Check(entries[1].name == "META-INF/MANIFEST.MF" && entries[1].external_attributes == 0);
  Check(entries[1].data == manifest);

  // An escaped entry holds no blank, so the blanks part the entries.
  std::string listed = Unfolded(entries[1].data);
  Check(listed.compare(0, 11, "Class-Path:") == 0);
  std::vector<std::string> values;
  for (size_t at = 11; at < listed.size();) {
    Check(listed[at] == ' ');
    const size_t next = listed.find(' ', at + 1);
    values.push_back(listed.substr(at + 1, next == std::string::npos ? next : next - at - 1));
    at = next == std::string::npos ? listed.size() : next;
  }
  Check(values == expected);
  return 0;
}
