// Strict UTF-8 <-> UTF-16 for the tools' arguments, paths and what crosses to
// the host: a lone surrogate or a malformed byte is an error, not a U+FFFD
// (the other side would get a different name).
#ifndef TOOLS_COMMON_WINDOWS_TEXT_H_
#define TOOLS_COMMON_WINDOWS_TEXT_H_

#include <string>

namespace zorvu::tools {

bool Utf8FromWide(const std::wstring& wide, std::string* utf8);
bool WideFromUtf8(const std::string& utf8, std::wstring* wide);

}  // namespace zorvu::tools

#endif  // TOOLS_COMMON_WINDOWS_TEXT_H_
