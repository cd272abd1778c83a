#include "launcher/rules/classpath_manifest.h"

#include "launcher/rules/stored_zip.h"

namespace zorvu::launcher {
namespace {

constexpr size_t kManifestLineLength = 71;

}  // namespace

std::string AsDirectoryEntry(const std::string& escaped) {
  if (escaped.empty()) return "./";
  if (escaped.back() == '/') return escaped;
  return escaped + "/";
}

std::string ManifestText(const std::string& attribute) {
  std::string text = "Manifest-Version: 1.0\r\n";
  for (size_t start = 0; start < attribute.size(); start += kManifestLineLength) {
    if (start > 0) text.push_back(' ');
    text.append(attribute, start, kManifestLineLength);
    text.append("\r\n");
  }
  return text;
}

std::string ManifestOnlyJar(const std::string& manifest) {
  return StoredZip({{"META-INF/", ""}, {"META-INF/MANIFEST.MF", manifest}});
}

}  // namespace zorvu::launcher
