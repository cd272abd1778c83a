#include "launcher/manifest_format.h"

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

// Many bytes at a time: the scan is the whole cost of a launch with a big
// manifest.
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHigh = 0x8080808080808080ull;
constexpr uint64_t kBlanks = kOnes * ' ';
constexpr uint64_t kLineFeeds = kOnes * '\n';
constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
// Pads a word read at the end of the bytes; none of the bytes the scan looks for.
constexpr unsigned char kPad = 'x';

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

// Fewer than eight bytes, padded.
uint64_t LoadPartialWord(const char* p, size_t n) {
  char b[8];
  std::memset(b, kPad, sizeof(b));
  std::memcpy(b, p, n);
  return LoadWord(b);
}

// 0x80 in each byte of word below the byte of limit (at most 0x80), and
// maybe in bytes above such a byte (a borrow's doing): only the lowest mark
// is sure, and the scan never looks further.
uint64_t BytesBelow(uint64_t word, uint64_t limit) { return (word - limit) & ~word & kHigh; }

// Likewise for bytes equal to the byte of pattern.
uint64_t EqualBytes(uint64_t word, uint64_t pattern) { return BytesBelow(word ^ pattern, kOnes); }

// The index of the lowest marked byte of a non-zero mask.
size_t FirstMarked(uint64_t mask) {
  const uint64_t lowest = (mask & (0 - mask)) >> 7;  // 1 << (8 * index)
  return static_cast<size_t>((lowest * 0x0001020304050607ull) >> 56);
}

// The first n bytes of word.
uint64_t LowBytes(uint64_t word, size_t n) {
  return n == 0 ? 0 : word & (~uint64_t{0} >> (64 - 8 * n));
}

// Cheap per word; Finish's multiplication spreads the bits.
uint64_t Mix(uint64_t hash, uint64_t word) { return (hash << 23 | hash >> 41) ^ word; }

uint64_t Finish(uint64_t hash, size_t length) {
  hash = (hash ^ length) * kMultiplier;
  return hash ^ hash >> 32;
}

struct KeyEnd {
  const char* at;  // the blank, LF or NUL that ends the key; end when none
  uint64_t hash;   // of the bytes before it, as HashKey gives
};

#ifdef ZORVU_MANIFEST_SSE2
__m128i LoadBlock(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// One bit for each byte of the block equal to the byte c.
unsigned EqualBits(__m128i block, char c) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(c))));
}

// Whether a byte of the block is below 0x21 (blank, LF, NUL, CR, tab...).
bool HasByteBelow21(__m128i block) {
  const __m128i low = _mm_min_epu8(block, _mm_set1_epi8(0x20));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(low, block)) != 0;
}
#endif

// The first blank, LF or NUL from line on, hashing the bytes before it.
KeyEnd ScanKey(const char* line, const char* end) {
  uint64_t hash = 0;
  const char* p = line;
#ifdef ZORVU_MANIFEST_SSE2
  // A block hashes as its two words, so the hash is the eight-byte scan's.
  for (; end - p >= 16; p += 16) {
    const __m128i block = LoadBlock(p);
    if (HasByteBelow21(block)) {
      const unsigned mask = EqualBits(block, ' ') | EqualBits(block, '\n') | EqualBits(block, 0);
      if (mask != 0) {
        size_t i = static_cast<size_t>(std::countr_zero(mask));
        const char* word = p;
        if (i >= 8) {
          hash = Mix(hash, LoadWord(word));
          word += 8;
          i -= 8;
        }
        return {word + i, Finish(Mix(hash, LowBytes(LoadWord(word), i)),
                                 static_cast<size_t>(word - line) + i)};
      }
    }
    hash = Mix(Mix(hash, LoadWord(p)), LoadWord(p + 8));
  }
#endif
  for (;; p += 8) {
    const size_t left = static_cast<size_t>(end - p);
    const uint64_t word = left >= 8 ? LoadWord(p) : LoadPartialWord(p, left);
    // One test for the common word, which holds no byte below 0x21 (blank,
    // LF, NUL, CR, tab...).
    if (BytesBelow(word, kOnes * 0x21) != 0) {
      // Rarely a CR or a tab, which the key may hold.
      const uint64_t mask =
          EqualBytes(word, kBlanks) | EqualBytes(word, kLineFeeds) | EqualBytes(word, 0);
      if (mask != 0) {
        const size_t i = FirstMarked(mask);
        return {p + i, Finish(Mix(hash, LowBytes(word, i)), static_cast<size_t>(p - line) + i)};
      }
    }
    if (left <= 8) return {end, 0};
    hash = Mix(hash, word);
  }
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

}  // namespace

const char* FindLineFeed(const char* p, const char* end) {
#ifdef ZORVU_MANIFEST_SSE2
  for (; end - p >= 16; p += 16) {
    if (const unsigned mask = EqualBits(LoadBlock(p), '\n')) return p + std::countr_zero(mask);
  }
#endif
  for (; end - p >= 8; p += 8) {
    if (uint64_t mask = EqualBytes(LoadWord(p), kLineFeeds)) return p + FirstMarked(mask);
  }
  for (; p < end; ++p) {
    if (*p == '\n') return p;
  }
  return end;
}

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
    hashes.push_back(hash);
    slots[slot] = static_cast<uint32_t>(keys.size());
    filter[hash >> 56] |= uint64_t{1} << (hash >> 50 & 63);
    if (key.find("\xEF\xBF\xBD") != std::string::npos) has_replacement_character = true;
  }
}

size_t KeySet::Find(std::string_view key, uint64_t hash) const {
  if (keys.empty()) return kNone;
  for (size_t slot = static_cast<size_t>(hash >> shift);; slot = (slot + 1) & (slots.size() - 1)) {
    const uint32_t index = slots[slot];
    if (index == 0) return kNone;
    if (hashes[index - 1] == hash && keys[index - 1] == key) return index - 1;
  }
}

uint64_t KeySet::HashKey(std::string_view key) {
  uint64_t hash = 0;
  size_t i = 0;
  for (; key.size() - i >= 8; i += 8) hash = Mix(hash, LoadWord(key.data() + i));
  const size_t rest = key.size() - i;
  return Finish(Mix(hash, rest == 0 ? 0 : LowBytes(LoadPartialWord(key.data() + i, rest), rest)),
                key.size());
}

ScanResult ScanManifest(std::string_view bytes, const KeySet& keys, Utf8Repair repair) {
  ScanResult result;
  result.values.resize(keys.size());
  size_t missing = keys.size();
  const bool repairs = repair != nullptr && keys.HasReplacementCharacter();
  const char* const end = bytes.data() + bytes.size();
  for (const char* line = bytes.data(); line < end;) {
    const KeyEnd key_end = ScanKey(line, end);
    if (key_end.at == end || *key_end.at != ' ') {
      const char* text_end = key_end.at;
      if (text_end != end && *text_end == '\n' && text_end > line && text_end[-1] == '\r') {
        --text_end;
      }
      result.ok = false;
      result.bad_line = std::string_view(line, static_cast<size_t>(text_end - line));
      return result;
    }
    const char* const line_end = FindLineFeed(key_end.at + 1, end);
    if (missing > 0) {
      const std::string_view key(line, static_cast<size_t>(key_end.at - line));
      size_t index = keys.MayHold(key_end.hash) ? keys.Find(key, key_end.hash) : KeySet::kNone;
      // A repair makes each malformed part of at most four bytes three bytes
      // long, so a key over twice the longest cannot match; it is not copied.
      if (index == KeySet::kNone && repairs && (key.size() + 1) / 2 <= keys.longest() &&
          HasHighByte(key) && !text::IsValidUtf8(key)) {
        index = keys.Find(repair(key));
      }
      if (index != KeySet::kNone && !result.values[index]) {
        result.values[index] = ValueOf(key_end.at, line_end, end);
        --missing;
      }
    }
    line = line_end + 1;
  }
  return result;
}

}  // namespace zorvu::manifest
