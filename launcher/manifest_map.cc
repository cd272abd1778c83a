#include "launcher/manifest_map.h"

#include <cstring>
#include <functional>

#include "src/main/cpp/text/utf16.h"
#include "src/main/cpp/text/utf8.h"
#include "src/main/cpp/util/strings.h"

namespace zorvu::launcher {
namespace {

// Nearly every line of a real manifest is plain ASCII without NUL; eight
// bytes at a time tell.
bool IsPlainAscii(const char* p, const char* end) {
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  for (; end - p >= 8; p += 8) {
    uint64_t word;
    std::memcpy(&word, p, sizeof(word));
    if ((word & kHigh) != 0 || ((word - kOnes) & ~word & kHigh) != 0) return false;
  }
  for (; p < end; ++p) {
    if (*p == '\0' || static_cast<unsigned char>(*p) >= 0x80) return false;
  }
  return true;
}

}  // namespace

bool ManifestMap::Load(std::unique_ptr<char[]> bytes, size_t size, std::wstring* bad_line) {
  file = std::move(bytes);
  // Lines of real manifests are rarely shorter than 48 bytes: sized for that,
  // the table seldom has to grow while loading.
  const size_t expected = size / 48 + 1;
  entries.reserve(expected);
  size_t capacity = 1024;
  while (capacity < 2 * expected) capacity *= 2;
  slots.assign(capacity, 0);
  const char* p = file.get();
  const char* const end = p + size;
  while (p < end) {
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
    const char* line_end = lf ? lf : end;
    // As text-mode reading does: a CR goes only when an LF follows it.
    const char* text_end = lf && lf > p && lf[-1] == '\r' ? lf - 1 : line_end;
    if (!AddLine(p, text_end, bad_line)) return false;
    p = line_end + 1;
  }
  return true;
}

bool ManifestMap::AddLine(const char* begin, const char* end, std::wstring* bad_line) {
  const bool plain = IsPlainAscii(begin, end);
  if (!plain) {
    // The text ends at an embedded NUL, as a C string would.
    if (const void* nul = std::memchr(begin, '\0', end - begin)) {
      end = static_cast<const char*>(nul);
    }
  }
  const char* blank = static_cast<const char*>(std::memchr(begin, ' ', end - begin));
  if (blank == nullptr) {
    *bad_line = mintu_util::CstringToWstring(std::string(begin, end));
    return false;
  }
  if (!plain && !text::IsValidUtf8(begin, end)) {
    // Malformed input becomes U+FFFD, as the conversion of a whole line makes it.
    repaired.push_front(
        mintu_util::WstringToCstring(mintu_util::CstringToWstring(std::string(begin, end))));
    const std::string& line = repaired.front();
    begin = line.data();
    end = begin + line.size();
    blank = static_cast<const char*>(std::memchr(begin, ' ', end - begin));
  }
  Insert(begin, blank - begin, end - blank - 1);
  return true;
}

size_t ManifestMap::SlotOf(std::string_view key) const {
  const size_t mask = slots.size() - 1;
  for (size_t slot = std::hash<std::string_view>()(key) & mask;; slot = (slot + 1) & mask) {
    const uint32_t index = slots[slot];
    if (index == 0) return slot;
    const Entry& entry = entries[index - 1];
    if (std::string_view(entry.key, entry.key_size) == key) return slot;
  }
}

void ManifestMap::Grow() {
  std::vector<uint32_t> old;
  old.swap(slots);
  slots.assign(old.empty() ? 1024 : old.size() * 2, 0);
  for (uint32_t index : old) {
    if (index == 0) continue;
    const Entry& entry = entries[index - 1];
    slots[SlotOf(std::string_view(entry.key, entry.key_size))] = index;
  }
}

void ManifestMap::Insert(const char* key, size_t key_size, size_t value_size) {
  if ((entries.size() + 1) * 2 > slots.size()) Grow();  // load factor at most 1/2
  const size_t slot = SlotOf(std::string_view(key, key_size));
  if (slots[slot] != 0) return;  // the first line of a path wins
  entries.push_back({key, static_cast<uint32_t>(key_size), static_cast<uint32_t>(value_size)});
  slots[slot] = static_cast<uint32_t>(entries.size());
}

std::optional<std::wstring> ManifestMap::Find(const std::wstring& runfiles_path) const {
  // Keys come from UTF-8 text without NUL, which never yields an unpaired
  // surrogate; such a path cannot be listed, nor be converted faithfully.
  if (entries.empty() || text::HasUnpairedSurrogate(runfiles_path) ||
      runfiles_path.find(L'\0') != std::wstring::npos) {
    return std::nullopt;
  }
  const std::string key = mintu_util::WstringToCstring(runfiles_path);
  const uint32_t index = slots[SlotOf(key)];
  if (index == 0) return std::nullopt;
  const Entry& entry = entries[index - 1];
  return mintu_util::CstringToWstring(
      std::string(entry.key + entry.key_size + 1, entry.value_size));
}

}  // namespace zorvu::launcher
