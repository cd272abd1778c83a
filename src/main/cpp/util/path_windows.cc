// Conversion of paths to Windows form, and small questions about paths.
#include "launcher/platform/windows.h"

#include <cwchar>
#include <vector>

#include "src/main/cpp/text/ascii.h"
#include "src/main/cpp/text/drive_letter.h"
#include "src/main/cpp/util/file_windows.h"
#include "src/main/cpp/util/wide_buffer.h"

namespace mintu_util {
namespace {

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

using zorvu::text::EqualIgnoringAsciiCase;
using zorvu::text::IsDriveLetter;

// Matches the whole name only: "nul" in any case, or "/dev/null" in exactly this spelling, but not
// "NUL.txt". The length test comes first because HasNullDeviceStem reads three units unchecked.
bool IsNullDevice(const wchar_t* p, size_t n) {
  if (n == 3) return HasNullDeviceStem(p);
  return n == 9 && std::wmemcmp(p, L"/dev/null", 9) == 0;
}

// IsAbsolutePathW (at least the stated length) and IsRootPathW (exactly it).
bool IsRootOrAbsolute(const wchar_t* p, size_t n, bool exact) {
  // Tested before each group of reads, so that no unit past n is looked at.
  auto fits = [n, exact](size_t k) { return exact ? n == k : n >= k; };
  // One leading separator is enough for an absolute path, so "\a", "\\server\x" and anything with
  // a long-path prefix pass here. With exact, only the single separator does.
  if (fits(1) && IsSeparator(p[0])) return true;
  if (fits(3) && IsDriveLetter(p[0]) && p[1] == L':' && IsSeparator(p[2])) return true;
  // Four prefix units and the three of "c:\" make seven.
  return fits(7) && HasLongPathPrefix(p) && IsDriveLetter(p[4]) && p[5] == L':' &&
         IsSeparator(p[6]);
}

// Collects the segments of one or more path pieces, resolving "." and ".."
// as they come, and joins them with backslashes. Segments point into the
// pieces, which must outlive the list.
class SegmentList {
 public:
  // Runs of separators yield no segment, which is how "a//b\" comes to be "a\b".
  void Feed(const wchar_t* p, size_t n) {
    size_t i = 0;
    while (i < n) {
      while (i < n && IsSeparator(p[i])) ++i;
      size_t start = i;
      while (i < n && !IsSeparator(p[i])) ++i;
      if (i > start) Add({p + start, i - start});
    }
  }

  void AppendTo(std::wstring* out) const {
    // An upper bound: one separator fewer than there are segments, plus the one that a lone drive
    // gets.
    size_t total = segments.size() + 1;
    for (const Segment& s : segments) total += s.size;
    out->reserve(out->size() + total);
    for (size_t k = 0; k < segments.size(); ++k) {
      if (k > 0) *out += L'\\';
      out->append(segments[k].start, segments[k].size);
    }
    // A drive alone is its root.
    if (drive && segments.size() == 1) *out += L'\\';
  }

 private:
  struct Segment {
    const wchar_t* start;
    size_t size;
    bool IsDot() const { return size == 1 && start[0] == L'.'; }
    bool IsDotDot() const { return size == 2 && start[0] == L'.' && start[1] == L'.'; }
  };

  // One push, at the end, for size (docs/size.md).
  void Add(Segment s) {
    // Only the very first segment of all pieces can be the drive. It is pushed whatever it is, so
    // a leading ".." stays.
    if (first) {
      first = false;
      drive = s.size == 2 && zorvu::text::IsAsciiDriveLetter(s.start[0]) && s.start[1] == L':';
      lone_dot = s.IsDot();
    } else if (s.IsDot()) {
      // A "." counts only while the list is empty, where it stands for the whole path: "a\..\."
      // gives ".".
      if (!segments.empty()) return;
      lone_dot = true;
    } else {
      // The placeholder "." gives way to whatever follows: ".\a" becomes "a", and ".\.." becomes
      // "..".
      if (lone_dot) {
        segments.clear();
        lone_dot = false;
      }
      // With nothing left to cancel, ".." is kept: "a\..\..\b" becomes "..\b", while "c:\..\b"
      // becomes "c:\b".
      if (s.IsDotDot() && !segments.empty() && !segments.back().IsDotDot()) {
        // Nothing goes above a drive root.
        if (!(drive && segments.size() == 1)) segments.pop_back();
        return;
      }
    }
    segments.push_back(s);
  }

  std::vector<Segment> segments;
  bool first = true;
  bool drive = false;
  bool lone_dot = false;
};

// The prefix has to go before feeding, or "?" would be the first segment and the drive behind it
// would not be recognised.
void FeedSkippingPrefix(const std::wstring& path, SegmentList* list) {
  size_t skip = HasLongPathPrefix(path) ? kLongPathPrefixLength : 0;
  list->Feed(path.data() + skip, path.size() - skip);
}

}  // namespace

bool HasNullDeviceStem(const wchar_t* path) {
  return EqualIgnoringAsciiCase(path[0], L'N') && EqualIgnoringAsciiCase(path[1], L'U') &&
         EqualIgnoringAsciiCase(path[2], L'L');
}

bool IsNullDevicePathW(const wchar_t* path) {
  return path != nullptr && IsNullDevice(path, std::wcslen(path));
}

bool IsAbsolutePathW(const std::wstring& path) {
  return IsRootOrAbsolute(path.data(), path.size(), false);
}

bool IsRootPathW(const std::wstring& path) {
  return IsRootOrAbsolute(path.data(), path.size(), true);
}

std::wstring CollapsePathW(const std::wstring& path) {
  SegmentList list;
  FeedSkippingPrefix(path, &list);
  std::wstring result;
  list.AppendTo(&result);
  return result;
}

std::wstring WindowsPathParent(const std::wstring& path) {
  const size_t last = path.find_last_of(L"/\\");
  if (last == std::wstring::npos) return std::wstring();
  // The separator of a drive root stays, since "c:" alone would be drive-relative: "c:\a" gives
  // "c:\", and "\\?\c:\a" gives "\\?\c:\". A root is its own parent, so a loop over parents must
  // test for roots itself.
  if ((last == 2 || last == 6) && IsRootOrAbsolute(path.data(), last + 1, true)) {
    return path.substr(0, last + 1);
  }
  return path.substr(0, last == 0 ? 1 : last);
}

std::pair<std::wstring, std::wstring> SplitWindowsPath(const std::wstring& path) {
  const size_t last = path.find_last_of(L"/\\");
  if (last == std::wstring::npos) return {std::wstring(), path};
  // After a trailing separator the name is empty: "c:\a\" gives "c:\a" and "".
  return {WindowsPathParent(path), path.substr(last + 1)};
}

bool AsWindowsPath(const std::wstring& path, std::wstring* result, std::string* error) {
  const char* reason = nullptr;
  const size_t n = path.size();
  if (n == 0) {
    result->clear();
    return true;
  }
  if (IsNullDevice(path.data(), n)) {
    *result = L"NUL";
    return true;
  }
  // Tested before the network check, which would refuse "\\?\" for its two leading separators. A
  // prefixed path is passed on without being collapsed.
  if (HasLongPathPrefix(path)) {
    result->assign(path.c_str());  // up to the first NUL
    return true;
  }
  const wchar_t* const p = path.c_str();
  if (n >= 2 && IsSeparator(p[0]) && IsSeparator(p[1])) {
    // This covers a bare "c:" as well as "c:a".
    reason = "network paths are unsupported";
  } else if (n >= 2 && IsDriveLetter(p[0]) && p[1] == L':' && (n < 3 || !IsSeparator(p[2]))) {
    reason = "working-directory relative paths are unsupported";
  } else if (p[0] == L'/') {
    reason = "Unix-style paths are unsupported";
  }
  if (reason != nullptr) {
    if (error != nullptr) *error = reason;
    return false;
  }
  SegmentList list;
  wchar_t drive[2];
  if (p[0] == L'\\') {  // rooted on the current drive
    // "\a" becomes "c:\a" when the current drive is c. The list keeps a pointer to this array, so
    // it must live until AppendTo has run.
    drive[0] = static_cast<wchar_t>(CurrentDriveLetter());
    drive[1] = L':';
    list.Feed(drive, 2);
  }
  list.Feed(path.data(), n);
  // Built apart from *result, because the segments point into path and the caller may pass the
  // same string for both.
  std::wstring converted;
  list.AppendTo(&converted);
  *result = std::move(converted);
  return true;
}

bool MakeAbsoluteWindowsPath(const std::wstring& path, std::wstring* result, std::string* error) {
  // Both come back from AsWindowsPath as they are here: empty, or "NUL".
  if (path.empty() || IsNullDevice(path.data(), path.size())) {
    return AsWindowsPath(path, result, error);
  }
  std::wstring windows;
  if (!AsWindowsPath(path, &windows, error)) return false;
  *result = AbsoluteOfWindowsPath(windows);
  return true;
}

std::wstring AbsoluteOfWindowsPath(const std::wstring& windows) {
  std::wstring absolute(kLongPathPrefix);
  // A prefixed path takes the other branch, as AsWindowsPath left it uncollapsed.
  if (IsAbsolutePathW(windows) && !HasLongPathPrefix(windows)) {
    // AsWindowsPath has collapsed it already.
    absolute += windows;
  } else {
    SegmentList list;
    // Declared outside the inner block because the list points into it until AppendTo.
    std::wstring working_directory;
    if (!IsAbsolutePathW(windows)) {
      working_directory = WorkingDirectoryW();
      FeedSkippingPrefix(working_directory, &list);
    }
    // Feeding both pieces to one list lets ".." climb out of the working directory: "..\b" under
    // "c:\w" gives "\\?\c:\b".
    FeedSkippingPrefix(windows, &list);
    list.AppendTo(&absolute);
  }
  return absolute;
}

std::wstring WorkingDirectoryW(uint32_t* error) {
  std::wstring directory;
  DWORD code = 0;
  const WideBufferCall call = [](wchar_t* buffer, DWORD size) {
    return GetCurrentDirectoryW(size, buffer);
  };
  // *error is written on failure only, so a caller must not read it after success.
  if (!FillWideBuffer(call, &directory, &code)) {
    if (error != nullptr) *error = code;
    return std::wstring();
  }
  // A-Z alone, as the C runtime's towlower in the "C" locale that the
  // launcher never leaves, without importing it (docs/size.md).
  zorvu::text::LowerAsciiInPlace(&directory);
  return directory;
}

char CurrentDriveLetter() {
  std::wstring directory = WorkingDirectoryW();
  // When the working directory cannot be read, this reads the empty string's terminator, not a
  // letter.
  return static_cast<char>(zorvu::text::ToAsciiLower(*SkipLongPathPrefix(directory.c_str())));
}

}  // namespace mintu_util
