#include "launcher/runfiles/manifest_map.h"

#include "launcher/platform/windows.h"

#include <memory>
#include <new>

#include "launcher/util/bounded_text.h"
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

bool CanAllocate(size_t bytes) {
  const std::unique_ptr<char[]> probe(new (std::nothrow) char[bytes]);
  return probe != nullptr;
}

HoldCheck hold_check = CanAllocate;

constexpr size_t kFirstChunk = size_t{16} << 10;  // more than enough for the units shown
constexpr size_t kCountChunk = size_t{1} << 20;

// The bounded form of the line converted whole (up to its first NUL, as a C
// string), without converting it whole: a line may be larger than memory or
// than one conversion takes.
std::wstring BoundedLine(std::string_view line) {
  line = line.substr(0, line.find('\0'));
  std::wstring prefix;
  size_t total = 0;
  for (size_t begin = 0; begin < line.size();) {
    const size_t end = mintu_util::PieceEnd(line, begin, begin == 0 ? kFirstChunk : kCountChunk);
    const char* const bytes = line.data() + begin;
    const int length = static_cast<int>(end - begin);
    const int units = MultiByteToWideChar(CP_UTF8, 0, bytes, length, nullptr, 0);
    if (units > 0) {
      if (begin == 0) {
        prefix.resize(static_cast<size_t>(units));
        MultiByteToWideChar(CP_UTF8, 0, bytes, length, prefix.data(), units);
        if (prefix.size() > kMaxQuotedUnits + 1) prefix.resize(kMaxQuotedUnits + 1);
      }
      total += static_cast<size_t>(units);
    }
    begin = end;
  }
  return BoundedTextOf(prefix, total);
}

}  // namespace

HoldCheck ReplaceHoldCheck(HoldCheck check) {
  const HoldCheck previous = hold_check;
  hold_check = check;
  return previous;
}

bool CanHoldManifestBytes(size_t bytes) { return hold_check(bytes); }

bool ManifestMap::CanHold(size_t bytes) const {
  if (hold_check(bytes)) return true;
  if (on_cannot_hold != nullptr) on_cannot_hold(context);
  return false;
}

ManifestStatus ManifestMap::Load(ManifestReader manifest_reader,
                                 const std::vector<std::wstring>& wanted, BadManifestLine* bad_line,
                                 CannotHoldHandler cannot_hold, const void* cannot_hold_context) {
  reader = std::move(manifest_reader);
  on_cannot_hold = cannot_hold;
  context = cannot_hold_context;
  std::vector<std::string> wanted_keys;
  for (const std::wstring& path : wanted) {
    // Copied, not moved, for size (docs/size.md).
    if (std::optional<std::string> key = KeyOf(path)) wanted_keys.push_back(*key);
  }
  keys.emplace(wanted_keys);
  values = std::vector<std::optional<std::string>>(keys->size());
  bool bad = false;
  bool too_big = false;
  size_t lines = 0;  // in the pieces before
  const ManifestStatus status = reader([&](std::string_view piece) {
    has_lines = has_lines || !piece.empty();
    const manifest::ScanResult scan = manifest::ScanManifest(piece, *keys, RepairUtf8);
    if (!scan.ok) {
      bad_line->text = BoundedLine(scan.bad_line);
      bad_line->number = lines + scan.lines + 1;
      bad = true;
      return false;
    }
    lines += scan.lines;
    // The pieces come in order: an earlier one's line wins.
    for (size_t i = 0; i < values.size(); ++i) {
      if (!values[i] && scan.values[i]) {
        if (!CanHold(scan.values[i]->size() + 1)) {
          too_big = true;
          return false;
        }
        values[i].emplace(*scan.values[i]);
      }
    }
    return true;
  });
  if (status != ManifestStatus::kOk) return status;
  return bad ? ManifestStatus::kBadLine : too_big ? ManifestStatus::kCannotHold : status;
}

std::optional<std::wstring> ManifestMap::Find(const std::wstring& runfiles_path) const {
  std::optional<std::string> key = KeyOf(runfiles_path);
  if (!key || !has_lines) return std::nullopt;
  const std::optional<std::string>* value = nullptr;
  std::optional<std::string> read_again;
  const size_t index = keys->Find(*key);
  if (index != manifest::KeySet::kNone) {
    value = &values[index];
  } else {
    std::vector<std::string> key_list;  // grown as Load grows its list
    key_list.push_back(*key);
    const manifest::KeySet one(key_list);
    bool held = true;
    reader([&](std::string_view piece) {
      const std::optional<std::string_view> found =
          manifest::ScanManifest(piece, one, RepairUtf8).values[0];
      if (!found) return true;
      held = CanHold(found->size() + 1);
      if (held) read_again.emplace(*found);
      return false;
    });
    if (!held) return std::nullopt;
    value = &read_again;
  }
  if (!*value) return std::nullopt;
  // The conversion's first buffer: a unit for each byte and the NUL.
  if (!CanHold(((*value)->size() + 1) * sizeof(wchar_t))) return std::nullopt;
  return mintu_util::CstringToWstring(**value);
}

}  // namespace zorvu::launcher
