// Strict UTF-8 check: the launcher decodes values as UTF-8 and would turn
// anything else into U+FFFD without a word, so the tool refuses it up front.
#ifndef TOOLS_STAMP_UTF8_H_
#define TOOLS_STAMP_UTF8_H_

#include <string>

namespace zorvu::stamp {

// False for overlong forms, surrogates, code points above U+10FFFF and
// truncated sequences.
bool IsValidUtf8(const std::string& text);

}  // namespace zorvu::stamp

#endif  // TOOLS_STAMP_UTF8_H_
