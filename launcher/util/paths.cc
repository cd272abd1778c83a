#include "launcher/util/paths.h"

#include <wchar.h>

#include <cstddef>
#include <memory>
#include <string>

#include "launcher/util/bounded_text.h"
#include "src/main/cpp/text/ascii.h"
#include "src/main/cpp/util/file_windows.h"
#include "src/main/native/windows/file.h"

namespace zorvu::launcher {
namespace {

constexpr wchar_t kExeSuffix[] = L".exe";
constexpr size_t kExeSuffixLength = 4;

// A-Z alone match their lower case, as with the C runtime's _wcsnicmp in the
// "C" locale that the launcher never leaves, without importing it (docs/size.md).
bool HasExeSuffix(const std::wstring& path) {
  if (path.size() < kExeSuffixLength) return false;
  const wchar_t* suffix = path.data() + path.size() - kExeSuffixLength;
  for (size_t i = 0; i < kExeSuffixLength; ++i) {
    if (!text::EqualIgnoringAsciiCase(suffix[i], kExeSuffix[i])) return false;
  }
  return true;
}

}  // namespace

std::wstring AbsoluteWindowsPath(const std::wstring& path, Status* failure) {
  std::wstring result;
  std::string error;
  if (!mintu_util::MakeAbsoluteWindowsPath(path, &result, &error)) {
    *failure = Fail("Couldn't convert %ls to absolute Windows path: %hs", BoundedText(path).c_str(),
                    error.c_str());
  }
  return result;
}

// A path that ends in a separator gives an empty name.
std::wstring LastPathComponent(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

// Without a separator the whole path comes back, not an empty one. The separator itself is
// dropped, so c:\a gives c: without the root's backslash.
std::wstring PathWithoutLastComponent(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? path : path.substr(0, separator);
}

std::wstring EnsureExeSuffix(const std::wstring& path) {
  // One return object (docs/size.md).
  std::wstring with_suffix = path;
  if (!HasExeSuffix(path)) with_suffix += kExeSuffix;
  return with_suffix;
}

std::wstring StripExeSuffix(const std::wstring& path) {
  // One return object (docs/size.md).
  std::wstring stem = path;
  if (HasExeSuffix(path)) stem.resize(path.size() - kExeSuffixLength);
  return stem;
}

std::wstring LongFormPath(const std::wstring& path, Status* failure, Status* warning) {
  const std::wstring absolute = AbsoluteWindowsPath(path, failure);
  if (*failure) return absolute;
  std::unique_ptr<wchar_t[]> long_form;
  const std::wstring error = zorvu::windows::GetLongPath(absolute.c_str(), &long_form);
  if (!error.empty() || !long_form) {
    if (!error.empty()) {
      FailInto(warning, "Failed to get long path for %ls: %ls", path.c_str(), error.c_str());
    }
    // Short names stay unexpanded; a later open of the path reports what is wrong.
    return mintu_util::SkipLongPathPrefix(absolute.c_str());
  }
  return mintu_util::SkipLongPathPrefix(long_form.get());
}

bool WindowsForm(const std::wstring& path, std::wstring* result, Status* failure) {
  std::string error;
  if (!mintu_util::AsWindowsPath(path, result, &error)) {
    FailInto(failure, "Failed to normalize %ls: %hs", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

bool NormalizeForComparison(const std::wstring& path, std::wstring* result, Status* failure) {
  if (!WindowsForm(path, result, failure)) return false;
  // Only ASCII capitals: the comparable form must not depend on a locale.
  text::LowerAsciiInPlace(result);
  return true;
}

bool RelativePathFrom(const std::wstring& path, const std::wstring& base, std::wstring* result,
                      Status* failure) {
  const bool path_is_absolute = mintu_util::IsAbsolutePathW(path);
  if (path_is_absolute != mintu_util::IsAbsolutePathW(base)) {
    FailInto(failure,
        "Cannot calculate relative path from an absolute and a non-absolute path.\n"
        "path = %ls\nbase = %ls",
        path.c_str(), base.c_str());
    return false;
  }
  if (path_is_absolute && path[0] != base[0]) {
    FailInto(failure,
        "Cannot calculate relative path from absolute path under different drives.\n"
        "path = %ls\nbase = %ls",
        path.c_str(), base.c_str());
    return false;
  }

  // Both strings are read up to their terminating NUL, which takes part in the
  // comparison, so neither is read past its end.
  const wchar_t* p = path.c_str();
  const wchar_t* b = base.c_str();
  const ptrdiff_t path_length = static_cast<ptrdiff_t>(wcslen(p));
  const ptrdiff_t base_length = static_cast<ptrdiff_t>(wcslen(b));

  ptrdiff_t common = 0;
  ptrdiff_t last_separator = -1;
  while (b[common] != L'\0' && p[common] == b[common]) {
    if (p[common] == L'\\') last_separator = common;
    ++common;
  }
  if (p[common] == L'\0' && b[common] == L'\0') {
    result->clear();
    return true;
  }

  // A difference right at a separator of the longer string still splits there:
  // c:\a\b against c:\a is "b", not "..\a\b".
  ptrdiff_t split = last_separator;
  if ((b[common] == L'\0' && p[common] == L'\\') || (p[common] == L'\0' && b[common] == L'\\')) {
    split = common;
  }

  std::wstring relative;
  if (split + 1 < base_length) {
    relative += L"..\\";
    for (ptrdiff_t i = split + 1; i < base_length; ++i) {
      if (b[i] == L'\\') relative += L"..\\";
    }
  }
  if (split != path_length) relative.append(p + split + 1);
  *result = relative;
  return true;
}

}  // namespace zorvu::launcher
