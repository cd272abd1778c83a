#include "launcher/rules/manifest_format.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "src/main/cpp/text/utf8.h"

// Sixteen bytes at a time where every processor of the platform has SSE2
// (x86-64), eight elsewhere; ZORVU_MANIFEST_WORD_SCAN picks the eight-byte
// scan anyway, for its own tests.
#if (defined(__SSE2__) || defined(_M_X64)) && !defined(ZORVU_MANIFEST_WORD_SCAN)
#define ZORVU_MANIFEST_SSE2 1
#include <emmintrin.h>
#endif

namespace zorvu::manifest {
namespace {

constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
constexpr uint64_t kOtherMultiplier = 0xC2B2AE3D27D4EB4Full;
// Pads a block read at the end of the bytes; none of the bytes the scan looks for.
constexpr unsigned char kPad = 'x';
// The scan takes this many bytes at a time: it is the whole cost of a launch
// with a big manifest.
constexpr size_t kBlock = 64;

bool IsLittleEndian() {
  const uint16_t one = 1;
  unsigned char first;
  std::memcpy(&first, &one, 1);
  return first == 1;
}

// The byte at p comes first (lowest) in the word, whatever the machine's order.
uint64_t LoadWord(const char* p) {
  unsigned char b[8];
  std::memcpy(b, p, 8);
  if (IsLittleEndian()) {
    uint64_t word;
    std::memcpy(&word, b, 8);
    return word;
  }
  uint64_t word = 0;
  for (int i = 7; i >= 0; --i) word = word << 8 | b[i];
  return word;
}

// The n bytes (fewer than eight) of a key at p, where fewer than eight may
// follow p before end.
uint64_t LoadShortKey(const char* p, size_t n, const char* end) {
  if (end - p < 8) {
    char b[8] = {};
    std::memcpy(b, p, n);
    return LoadWord(b);
  }
  return n == 0 ? 0 : LoadWord(p) & (~uint64_t{0} >> (64 - 8 * n));
}

uint64_t RotateLeft(uint64_t word, int bits) { return word << bits | word >> (64 - bits); }

// The same work for a key of any length: its first and last sixteen bytes
// and its length. Keys that share all three are told apart by KeySet::Find.
uint64_t HashOf(const char* key, const char* key_end, const char* end) {
  const size_t n = static_cast<size_t>(key_end - key);
  uint64_t a, b = 0, c = 0, d = 0;
  if (n >= 16) {
    a = LoadWord(key);
    b = LoadWord(key + 8);
    c = LoadWord(key_end - 16);
    d = LoadWord(key_end - 8);
  } else if (n >= 8) {
    a = LoadWord(key);
    b = LoadWord(key_end - 8);
  } else {
    a = LoadShortKey(key, n, end);
  }
  uint64_t hash =
      (a ^ RotateLeft(b, 29)) * kMultiplier + (c ^ RotateLeft(d, 13)) * kOtherMultiplier;
  hash = (hash ^ n) * kMultiplier;
  return hash ^ hash >> 32;
}

#ifdef ZORVU_MANIFEST_SSE2
// One bit for each of the sixteen bytes at p that is at most 0x20. Compared
// after max, not min, the bytes are not needed again: one load, no copy.
uint64_t LowBits(const char* p) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i blank = _mm_set1_epi8(0x20);
  return static_cast<uint16_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(block, blank), blank)));
}
#endif

// A bit for each of the 64 bytes at p that may be a blank, LF or NUL: each
// byte at most 0x20 (so also CR and tab), and on the word path some bytes
// that a borrow marks. The scan looks at each marked byte itself.
uint64_t Marks(const char* p) {
#ifdef ZORVU_MANIFEST_SSE2
  return LowBits(p) | LowBits(p + 16) << 16 | LowBits(p + 32) << 32 | LowBits(p + 48) << 48;
#else
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  uint64_t marks = 0;
  for (size_t i = 0; i < kBlock; i += 8) {
    const uint64_t word = LoadWord(p + i);
    const uint64_t high = (word - kOnes * 0x21) & ~word & kHigh;  // every byte below 0x21
    marks |= ((high >> 7) * 0x0102040810204080ull >> 56) << i;    // its top bits, gathered
  }
  return marks;
#endif
}

bool HasHighByte(std::string_view bytes) {
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

// The real path of a line whose blank is at blank and that ends at line_end.
std::string_view ValueOf(const char* blank, const char* line_end, const char* end) {
  const char* text_end = line_end;
  if (line_end != end && text_end[-1] == '\r') --text_end;
  const char* value = blank + 1;
  if (const void* nul = std::memchr(value, '\0', static_cast<size_t>(text_end - value))) {
    text_end = static_cast<const char*>(nul);
  }
  return std::string_view(value, static_cast<size_t>(text_end - value));
}

// The text of a bad line that ends at stop (its LF or NUL, or the end).
std::string_view BadLine(const char* line, const char* stop, const char* end) {
  const char* text_end = stop;
  if (stop != end && *stop == '\n' && stop > line && stop[-1] == '\r') --text_end;
  return std::string_view(line, static_cast<size_t>(text_end - line));
}

}  // namespace

KeySet::KeySet(const std::vector<std::string>& wanted) {
  size_t capacity = 16;
  while (capacity < 4 * wanted.size()) capacity *= 2;
  slots.assign(capacity, 0);
  for (shift = 64; capacity > 1; capacity /= 2) --shift;
  for (const std::string& key : wanted) {
    const uint64_t hash = HashKey(key);
    if (Find(key, hash) != kNone) continue;
    size_t slot = static_cast<size_t>(hash >> shift);
    while (slots[slot] != 0) slot = (slot + 1) & (slots.size() - 1);
    keys.push_back(key);
    longest_key = std::max(longest_key, key.size());
    slots[slot] = static_cast<uint32_t>(keys.size());
    filter[hash >> 56] |= uint64_t{1} << (hash >> 50 & 63);
    if (key.size() < kShortKey) lengths[key.size() >> 6] |= uint64_t{1} << (key.size() & 63);
    if (key.find("\xEF\xBF\xBD") != std::string::npos) has_replacement_character = true;
  }
}

size_t KeySet::Find(std::string_view key, uint64_t hash) const {
  if (keys.empty()) return kNone;
  for (size_t slot = static_cast<size_t>(hash >> shift);; slot = (slot + 1) & (slots.size() - 1)) {
    const uint32_t index = slots[slot];
    if (index == 0) return kNone;
    // Only lines that passed the filters get here: the bytes decide.
    if (keys[index - 1] == key) return index - 1;
  }
}

uint64_t KeySet::HashKey(std::string_view key) {
  return HashOf(key.data(), key.data() + key.size(), key.data() + key.size());
}

// Walks the marked bytes of each block in order: in a line's key, the first
// blank ends it and an LF or NUL makes the line bad; after the blank, only
// an LF matters.
ScanResult ScanManifest(std::string_view bytes, const KeySet& keys, Utf8Repair repair) {
  ScanResult result;
  // Made at its size rather than resized, for size (docs/size.md).
  result.values = std::vector<std::optional<std::string_view>>(keys.size());
  size_t missing = keys.size();
  const bool repairs = repair != nullptr && keys.HasReplacementCharacter();
  const char* const end = bytes.data() + bytes.size();
  const char* line = bytes.data();
  // Where the walk is: in a line's key, in its value, or in the value of a
  // key looked for. The blank and the key's index matter only in the last
  // case: one value fewer stays live across the walk, and the block loop no
  // longer moves registers through the stack.
  enum { kKey, kValue, kFound };
  int where = kKey;
  const char* blank = nullptr;
  size_t found = KeySet::kNone;
  size_t lines = 0;
  // The lengths below 64 that go on to a lookup, in a register rather than
  // read from the set for every line; longer keys go on to MayHoldLength.
  // While a repair may match, every length does.
  const uint64_t short_lengths = repairs ? ~uint64_t{0} : keys.ShortLengths();
  // The last, short block is padded once, before the walk: one call of
  // Marks serves every block, and the loop has no branch for the last one.
  const char* const last_block = bytes.data() + (bytes.size() & ~(kBlock - 1));
  char last[kBlock];
  std::memset(last, kPad, sizeof(last));
  std::copy(last_block, end, last);
  for (const char* block = bytes.data(); block < end; block += kBlock) {
    uint64_t marks = Marks(block != last_block ? block : last);
    for (; marks != 0; marks &= marks - 1) {
      const char* const p = block + std::countr_zero(marks);
      if (where != kKey) {
        if (*p != '\n') continue;
        if (where == kFound) {
          result.values[found] = ValueOf(blank, p, end);
          --missing;
        }
        line = p + 1;
        where = kKey;
        ++lines;
      } else if (*p == ' ') {
        where = kValue;
        const size_t length = static_cast<size_t>(p - line);
        if ((length < 64 && (short_lengths >> length & 1) == 0) || missing == 0) continue;
        const std::string_view key(line, length);
        size_t index = KeySet::kNone;
        if (keys.MayHoldLength(length)) {
          const uint64_t hash = HashOf(line, p, end);
          if (keys.MayHold(hash)) index = keys.Find(key, hash);
        }
        // A repair makes each malformed part of at most four bytes three bytes
        // long, so a key over twice the longest cannot match; it is not copied.
        if (index == KeySet::kNone && repairs && (key.size() + 1) / 2 <= keys.longest() &&
            HasHighByte(key) && !text::IsValidUtf8(key)) {
          index = keys.Find(repair(key));
        }
        if (index != KeySet::kNone && !result.values[index]) {
          where = kFound;
          blank = p;
          found = index;
        }
      } else if (*p == '\n' || *p == '\0') {
        result.ok = false;
        result.bad_line = BadLine(line, p, end);
        result.lines = lines;
        return result;
      }
    }
  }
  result.lines = lines;
  if (where == kKey && line < end) {
    result.ok = false;
    result.bad_line = BadLine(line, end, end);
  } else if (where == kFound) {
    result.values[found] = ValueOf(blank, end, end);
  }
  return result;
}

}  // namespace zorvu::manifest
