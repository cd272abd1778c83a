// The runfiles manifest as a launch uses it. A launch knows from its launch
// data and arguments which runfiles paths it will look up before it reads
// the manifest, so one scan checks every line and keeps the real paths of
// just those. Any other path is still found, by reading the manifest again.
#ifndef LAUNCHER_RUNFILES_MANIFEST_MAP_H_
#define LAUNCHER_RUNFILES_MANIFEST_MAP_H_

#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "launcher/function_ref.h"
#include "launcher/rules/manifest_format.h"

namespace zorvu::launcher {

enum class ManifestStatus { kOk, kCannotOpen, kCannotRead, kBadLine, kCannotHold };

// Takes the next piece of a manifest, which holds whole lines; false to stop.
using PieceSink = FunctionRef<bool(std::string_view piece)>;
// Hands a whole manifest to a sink in order, in pieces. Kept by the map, so
// it holds a copy of the callable; a small one that is copied as bytes (a
// pointer or two) needs no manager, unlike std::function.
class ManifestReader {
 public:
  ManifestReader() = default;
  template <typename Callable,
            typename = std::enable_if_t<!std::is_same_v<std::decay_t<Callable>, ManifestReader>>>
  ManifestReader(const Callable& callable)  // NOLINT: converts like std::function
      : call(&Call<Callable>) {
    static_assert(sizeof(Callable) <= sizeof(storage) && alignof(Callable) <= alignof(void*) &&
                  std::is_trivially_copyable_v<Callable>);
    ::new (static_cast<void*>(storage)) Callable(callable);
  }

  ManifestStatus operator()(const PieceSink& sink) const { return call(storage, sink); }

 private:
  template <typename Callable>
  static ManifestStatus Call(const void* callable, const PieceSink& sink) {
    return (*static_cast<const Callable*>(callable))(sink);
  }

  alignas(void*) unsigned char storage[2 * sizeof(void*)];
  ManifestStatus (*call)(const void*, const PieceSink&) = nullptr;
};
// Called when a copy of a real path cannot be held in memory.
using CannotHoldHandler = void (*)(const void* context);
// Whether bytes more can be allocated now. A stand-in lets tests reach the
// failure without a line of gigabytes; returns the check it replaces.
using HoldCheck = bool (*)(size_t bytes);
HoldCheck ReplaceHoldCheck(HoldCheck check);
// The check in force, for any buffer that a manifest's own lines size.
bool CanHoldManifestBytes(size_t bytes);

// A line that is empty or holds no blank.
struct BadManifestLine {
  std::wstring text;  // decoded from UTF-8, bounded for a message
  size_t number = 0;  // from 1
};

class ManifestMap {
 public:
  // Reads the manifest, checking every line. On an empty line or one without
  // a blank, returns kBadLine with that line in *bad_line. When a real path
  // it keeps cannot be held, calls on_cannot_hold (if given) and returns
  // kCannotHold; Find does the same and then finds nothing. A status of the
  // reader other than kOk is returned as it is. Keeps reader for lookups of
  // paths that were not wanted.
  ManifestStatus Load(ManifestReader reader, const std::vector<std::wstring>& wanted,
                      BadManifestLine* bad_line, CannotHoldHandler on_cannot_hold = nullptr,
                      const void* context = nullptr);

  // A good manifest has an entry for each of its lines.
  bool empty() const { return !has_lines; }
  std::optional<std::wstring> Find(const std::wstring& runfiles_path) const;

 private:
  bool CanHold(size_t bytes) const;

  ManifestReader reader;
  CannotHoldHandler on_cannot_hold = nullptr;
  const void* context = nullptr;
  // Made in place by Load, for size (docs/size.md).
  std::optional<manifest::KeySet> keys;
  std::vector<std::optional<std::string>> values;  // UTF-8, by index in keys
  bool has_lines = false;
};

}  // namespace zorvu::launcher

#endif  // LAUNCHER_RUNFILES_MANIFEST_MAP_H_
