#include "launcher/manifest_map.h"

#include "src/main/cpp/text/utf16.h"
#include "src/main/cpp/util/strings.h"

namespace zorvu::launcher {
namespace {

// What converting the whole line to UTF-16 makes of a runfiles path that is
// not valid UTF-8, as UTF-8 again.
std::string RepairUtf8(std::string_view bytes) {
  return mintu_util::WstringToCstring(mintu_util::CstringToWstring(std::string(bytes)));
}

// Runfiles paths come from UTF-8 text without NUL, which never yields an
// unpaired surrogate; a path with either cannot be listed, nor converted
// faithfully.
std::optional<std::string> KeyOf(const std::wstring& runfiles_path) {
  if (text::HasUnpairedSurrogate(runfiles_path) ||
      runfiles_path.find(L'\0') != std::wstring::npos) {
    return std::nullopt;
  }
  return mintu_util::WstringToCstring(runfiles_path);
}

}  // namespace

ManifestStatus ManifestMap::Load(ManifestReader manifest_reader,
                                 const std::vector<std::wstring>& wanted, std::wstring* bad_line) {
  reader = std::move(manifest_reader);
  std::vector<std::string> wanted_keys;
  for (const std::wstring& path : wanted) {
    if (std::optional<std::string> key = KeyOf(path)) wanted_keys.push_back(std::move(*key));
  }
  keys = manifest::KeySet(wanted_keys);
  values.assign(keys.size(), std::nullopt);
  bool bad = false;
  const ManifestStatus status = reader([&](std::string_view piece) {
    has_lines = has_lines || !piece.empty();
    const manifest::ScanResult scan = manifest::ScanManifest(piece, keys, RepairUtf8);
    if (!scan.ok) {
      *bad_line = mintu_util::CstringToWstring(std::string(scan.bad_line));
      bad = true;
      return false;
    }
    // The pieces come in order: an earlier one's line wins.
    for (size_t i = 0; i < values.size(); ++i) {
      if (!values[i] && scan.values[i]) values[i] = std::string(*scan.values[i]);
    }
    return true;
  });
  return status == ManifestStatus::kOk && bad ? ManifestStatus::kBadLine : status;
}

std::optional<std::wstring> ManifestMap::Find(const std::wstring& runfiles_path) const {
  std::optional<std::string> key = KeyOf(runfiles_path);
  if (!key || !has_lines) return std::nullopt;
  std::optional<std::string> value;
  const size_t index = keys.Find(*key);
  if (index != manifest::KeySet::kNone) {
    value = values[index];
  } else {
    const manifest::KeySet one({*key});
    reader([&](std::string_view piece) {
      const std::optional<std::string_view> found =
          manifest::ScanManifest(piece, one, RepairUtf8).values[0];
      if (found) value = std::string(*found);
      return !found;
    });
  }
  if (!value) return std::nullopt;
  return mintu_util::CstringToWstring(*value);
}

}  // namespace zorvu::launcher
