// The floors for a launcher that must see every line of its manifest, then
// start the program and wait. "data": read the file with ReadFile into one
// reused buffer of 1 MiB, the cheapest way to get its bytes here (mapped
// windows cost more time and resident memory). "scan": that, and a count of
// its line ends, 64 bytes at a time, the least a launcher that checks every
// line can add.
// Usage: read_floor data|scan MANIFEST PROGRAM [KIB]   (KIB: the buffer's
// size in KiB, 1024 by default)
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cwchar>
#include <memory>

#include "bench/run_child.h"

// SSE2 compares where every processor of the platform has them (x86-64).
#if defined(__SSE2__) || defined(_M_X64)
#define READ_FLOOR_SSE2 1
#include <emmintrin.h>
#endif

namespace {

#ifdef READ_FLOOR_SSE2
uint64_t LineFeedBits(const char* p) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))));
}
#endif

size_t LineEnds(const char* p, const char* end) {
  size_t count = 0;
#ifdef READ_FLOOR_SSE2
  for (; end - p >= 64; p += 64) {
    count += std::popcount(LineFeedBits(p) | LineFeedBits(p + 16) << 16 |
                           LineFeedBits(p + 32) << 32 | LineFeedBits(p + 48) << 48);
  }
#endif
  return count + static_cast<size_t>(std::count(p, end, '\n'));
}

// The bytes read, plus the line ends counted when scan is set; 0 when the
// file cannot be read.
uint64_t ReadAll(const wchar_t* path, bool scan, DWORD size) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  const std::unique_ptr<char[]> buffer(new char[size]);
  uint64_t total = 0;
  DWORD read = 0;
  while (ReadFile(file, buffer.get(), size, &read, nullptr) && read > 0) {
    total += read;
    if (scan) total += LineEnds(buffer.get(), buffer.get() + read);
  }
  CloseHandle(file);
  return total;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) return 2;
  const DWORD kib = argc > 4 ? static_cast<DWORD>(_wtoi(argv[4])) : 1024;
  if (kib == 0 || ReadAll(argv[2], std::wcscmp(argv[1], L"scan") == 0, kib << 10) == 0) return 3;
  return RunChild(argv[3]);
}
