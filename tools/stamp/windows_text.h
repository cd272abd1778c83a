// Strict UTF-8 <-> UTF-16 for the tool's arguments and paths on Windows: a
// lone surrogate or a malformed byte is an error, not a U+FFFD.
#ifndef TOOLS_STAMP_WINDOWS_TEXT_H_
#define TOOLS_STAMP_WINDOWS_TEXT_H_

#include <string>

namespace zorvu::stamp {

bool Utf8FromWide(const std::wstring& wide, std::string* utf8);
bool WideFromUtf8(const std::string& utf8, std::wstring* wide);

}  // namespace zorvu::stamp

#endif  // TOOLS_STAMP_WINDOWS_TEXT_H_
