/*
 * Two separate letter tests: iswalpha's answer follows the current C locale, IsAsciiLetter's does
 * not.
 */
#include "src/main/cpp/text/drive_letter.h"

#include <cwctype>

#include "src/main/cpp/text/ascii.h"

namespace zorvu::text {

bool IsDriveLetter(wchar_t c) { return std::iswalpha(static_cast<std::wint_t>(c)) != 0; }

bool IsAsciiDriveLetter(wchar_t c) { return IsAsciiLetter(c); }

}  // namespace zorvu::text
