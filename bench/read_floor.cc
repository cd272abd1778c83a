// The floor for a launcher that must see every line of its manifest: map the
// manifest, visit each line end, then start the program and wait. The
// fastest ways measured here: a mapping (reading in 1 MiB blocks was
// slower), and a bit for each LF of 64 bytes at a time, visited in order
// (a search for each LF, or this C runtime's memchr, was slower).
// Usage: read_floor MANIFEST PROGRAM
#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstdint>

#include "bench/run_child.h"

namespace {

uint64_t LineFeedBits(const char* p) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))));
}

// The longest line of [begin, end), so that each line end is visited and
// the search cannot be left out.
size_t LongestLine(const char* begin, const char* end) {
  size_t longest = 0;
  const char* line = begin;
  const char* p = begin;
  for (; end - p >= 64; p += 64) {
    uint64_t bits = LineFeedBits(p) | LineFeedBits(p + 16) << 16 | LineFeedBits(p + 32) << 32 |
                    LineFeedBits(p + 48) << 48;
    for (; bits != 0; bits &= bits - 1) {
      const char* const line_end = p + std::countr_zero(bits);
      if (static_cast<size_t>(line_end - line) > longest) longest = line_end - line;
      line = line_end + 1;
    }
  }
  for (; p < end; ++p) {
    if (*p != '\n') continue;
    if (static_cast<size_t>(p - line) > longest) longest = p - line;
    line = p + 1;
  }
  return std::max(longest, static_cast<size_t>(end - line));
}

// The longest line of the file at path; 0 when it cannot be read.
size_t LongestLineOf(const wchar_t* path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  LARGE_INTEGER size = {};
  GetFileSizeEx(file, &size);
  size_t longest = 0;
  HANDLE mapping =
      size.QuadPart > 0 ? CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr) : nullptr;
  if (mapping != nullptr) {
    const char* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    longest = LongestLine(view, view + size.QuadPart);
    UnmapViewOfFile(view);
    CloseHandle(mapping);
  }
  CloseHandle(file);
  return longest;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  if (LongestLineOf(argv[1]) == 0) return 3;
  return RunChild(argv[2]);
}
