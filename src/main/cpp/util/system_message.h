// The system's text for a Windows error code: the one FormatMessage call of
// each width and the buffer the system allocates for it.
//
// Three error texts are built on it. Each has its own callers, its own answer
// for code 0 and its own wording when the system has no text, and they stay
// three: the A and W calls give the same ASCII under Wine but different bytes
// on a localised Windows.
//
// | text                                      | call           | code 0    |
// | ----------------------------------------- | -------------- | --------- |
// | LastErrorText (launcher/util)             | FormatMessageA | empty     |
// | DescribeLastError (this library)          | FormatMessageA | "success" |
// | WindowsErrorMessage (native file support) | FormatMessageW | empty     |
//
// LastErrorText and DescribeLastError share DescribeErrorCodeA below for every
// other code. WindowsErrorMessage gives the system text alone, or "Error code
// <code>; cannot format message due to error code <failure>" in decimal. The
// stamping tool's messages ask with language 0 (the system's own search
// order) and drop the closing line break.
#ifndef SRC_MAIN_CPP_UTIL_SYSTEM_MESSAGE_H_
#define SRC_MAIN_CPP_UTIL_SYSTEM_MESSAGE_H_

#include <cstdint>
#include <string>

namespace mintu_util {

// MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT): the user's default language.
constexpr uint32_t kUserDefaultLanguage = 0x400;

// The system's message for code, from its message table with inserts ignored,
// exactly as returned (its closing CR LF included). False when the system has
// none, with the failed call's last error in *format_error.
bool SystemMessageA(uint32_t code, uint32_t language, std::string* text, uint32_t* format_error);
bool SystemMessageW(uint32_t code, uint32_t language, std::wstring* text, uint32_t* format_error);

// "(error: " code in decimal "): " and the user-language system text; without
// a text "(error: 0x" code "): <FormatMessageA failed: 0x" failure ">", both in
// lower-case hexadecimal.
std::string DescribeErrorCodeA(uint32_t code);

}  // namespace mintu_util

#endif  // SRC_MAIN_CPP_UTIL_SYSTEM_MESSAGE_H_
