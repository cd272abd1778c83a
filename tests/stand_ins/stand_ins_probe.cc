// Built like the launcher (its code options and the libstdc++ stand-ins):
// takes one failure path of the standard library, named by its argument, so
// that a test can see how the run ends.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

// Beyond the address space of a 64-bit process (128 TiB), so the system
// refuses it at once, and well below what operator new[] rejects as a length.
constexpr size_t kHuge = size_t{1} << 50;

// Keeps the compiler from dropping an allocation whose result is unused.
void Use(const void* pointer) { std::printf("%s", pointer != nullptr ? "allocated" : "null"); }

// Allocated through the over-aligned forms of operator new.
struct alignas(64) Aligned {
  char bytes[64];
};

int Run(const char* path) {
  if (std::strcmp(path, "new") == 0) Use(new char);
  if (std::strcmp(path, "new-huge") == 0) Use(new char[kHuge]);
  if (std::strcmp(path, "new-scalar-huge") == 0) Use(::operator new(kHuge));
  if (std::strcmp(path, "nothrow-huge") == 0) Use(new (std::nothrow) char[kHuge]);
  if (std::strcmp(path, "nothrow-scalar-huge") == 0) Use(::operator new(kHuge, std::nothrow));
  if (std::strcmp(path, "aligned") == 0) {
    Aligned* aligned = new Aligned;
    std::printf("%d ", static_cast<int>(reinterpret_cast<uintptr_t>(aligned) % 64));
    Use(aligned);
    delete aligned;
  }
  if (std::strcmp(path, "aligned-huge") == 0) Use(new Aligned[kHuge / sizeof(Aligned)]);
  if (std::strcmp(path, "aligned-nothrow-huge") == 0) {
    Use(new (std::nothrow) Aligned[kHuge / sizeof(Aligned)]);
  }
  if (std::strcmp(path, "string-reserve") == 0) {
    std::wstring text;
    text.reserve(text.max_size() + 1);
    Use(text.data());
  }
  if (std::strcmp(path, "vector-reserve") == 0) {
    std::vector<uint32_t> values;
    values.reserve(values.max_size() + 1);
    Use(values.data());
  }
  if (std::strcmp(path, "string-at") == 0) Use(&std::string("ab").at(2));
  if (std::strcmp(path, "empty-function") == 0) {
    std::function<const void*()> empty;
    Use(empty());
  }
  return 0;
}

}  // namespace

#if defined(STAND_INS_PROBE_WINDOWED)
// Started, as launcherw.exe is, by the launcher's own start-up code, which
// calls wmain. The paths are ASCII.
int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  std::string path;
  for (const wchar_t* c = argv[1]; *c != L'\0'; ++c) path.push_back(static_cast<char>(*c));
  return Run(path.c_str());
}
#else
int main(int argc, char** argv) { return argc == 2 ? Run(argv[1]) : 2; }
#endif
