// Strict UTF-16 <-> UTF-8 conversion for what crosses to the host.
#ifndef TOOLS_BRIDGE_UTF8_H_
#define TOOLS_BRIDGE_UTF8_H_

#include <string>

namespace zorvu::bridge {

// False on an unpaired surrogate: the host would get a different name.
bool ToUtf8(const std::wstring& text, std::string* out);
// False on malformed UTF-8.
bool FromUtf8(const std::string& text, std::wstring* out);

}  // namespace zorvu::bridge

#endif  // TOOLS_BRIDGE_UTF8_H_
