// A child's environment block: the launcher's own environment with a plan's
// changes, as CreateProcessW takes it with CREATE_UNICODE_ENVIRONMENT.
// Portable: the comparison of names is passed in (Windows' own on Windows).
#ifndef LAUNCHER_RULES_ENVIRONMENT_BLOCK_H_
#define LAUNCHER_RULES_ENVIRONMENT_BLOCK_H_

#include <cstddef>
#include <string>
#include <vector>

#include "launcher/rules/launch_plan.h"

namespace zorvu::launcher {

// Below, equal to or above 0 as name a sorts before, with or after name b.
// Windows matches and sorts variable names as CompareStringOrdinal does with
// case ignored: both upper-cased, then compared unit by unit.
using NameOrder = int (*)(const wchar_t* a, size_t a_size, const wchar_t* b, size_t b_size);

// That order for names in ASCII, where upper-casing is A to Z alone.
int AsciiNameOrder(const wchar_t* a, size_t a_size, const wchar_t* b, size_t b_size);

// current: "name=value" strings, each ended by a NUL, then one more NUL, as
// GetEnvironmentStringsW gives them. Each change replaces every entry of its
// name, whatever its case, and later changes win; an empty value leaves the
// name set to nothing (an entry "NAME="), not removed. The hidden per-drive
// entries ("=C:=C:\dir": the name begins with '=') are kept. The block is
// sorted by name, as Windows documents it, stably, so that entries of one
// name keep their order.
std::wstring EnvironmentBlock(const wchar_t* current, const std::vector<EnvironmentChange>& changes,
                              NameOrder order);

// The value the last change of name gives it; null when no change names it.
const std::wstring* ChangedValue(const std::vector<EnvironmentChange>& changes,
                                 const std::wstring& name, NameOrder order);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_RULES_ENVIRONMENT_BLOCK_H_
