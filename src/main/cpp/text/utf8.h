// Strict UTF-8: the byte strings that convert to UTF-16 and back unchanged.
#ifndef SRC_MAIN_CPP_TEXT_UTF8_H_
#define SRC_MAIN_CPP_TEXT_UTF8_H_

#include <string>
#include <string_view>

namespace zorvu::text {

// False for bytes that never occur in UTF-8, a continuation byte without a
// lead, truncated sequences, overlong forms, encoded surrogates and code
// points above U+10FFFF. A NUL byte is valid (it is ASCII); callers that
// refuse it say so themselves.
bool IsValidUtf8(const char* begin, const char* end);
inline bool IsValidUtf8(std::string_view text) {
  return IsValidUtf8(text.data(), text.data() + text.size());
}

// The UTF-8 bytes of code_point (at most U+10FFFF, no surrogate).
void AppendUtf8(char32_t code_point, std::string* out);

}  // namespace zorvu::text

#endif  // SRC_MAIN_CPP_TEXT_UTF8_H_
