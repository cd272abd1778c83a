// What counts as a drive letter. There are two rules, each written down for
// the operations that use it; they differ beyond A-Z and a-z, so neither
// replaces the other:
//
// - IsDriveLetter: the C library's wide letter test in the default "C"
//   locale (iswalpha), so which letters beyond ASCII count is the C
//   library's. Used by AsWindowsPath, IsAbsolutePathW and IsRootPathW (the
//   portable library's path forms) and by IsNormalizedAbsolutePath (the
//   native file support's strict check).
// - IsAsciiDriveLetter: A-Z and a-z only. Used by CollapsePathW for its drive
//   segment, which nothing above a drive root may remove.
#ifndef SRC_MAIN_CPP_TEXT_DRIVE_LETTER_H_
#define SRC_MAIN_CPP_TEXT_DRIVE_LETTER_H_

namespace zorvu::text {

bool IsDriveLetter(wchar_t c);
bool IsAsciiDriveLetter(wchar_t c);

}  // namespace zorvu::text

#endif  // SRC_MAIN_CPP_TEXT_DRIVE_LETTER_H_
