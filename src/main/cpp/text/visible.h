// Text shown on one line to a person: the launch explanation and the
// stamping tool's listing. Whatever could end or break the line, or make it
// read other than it is, is written as %XX, one group for each of its UTF-8
// bytes, and so is '%' itself; everything else stays, backslashes included,
// so that Windows paths read as they are. The form is unambiguous: replacing
// every %XX by its byte gives the text back.
#ifndef SRC_MAIN_CPP_TEXT_VISIBLE_H_
#define SRC_MAIN_CPP_TEXT_VISIBLE_H_

#include <string>
#include <string_view>

namespace zorvu::text {

// The code points written as %XX: C0 and C1 controls and DEL, '%', the line
// and paragraph separators and the marks that reorder text (bidi controls).
bool IsShownEscaped(char32_t code_point);

// UTF-8 in and out; bytes that are not part of valid UTF-8 become %XX each.
void AppendVisibleUtf8(std::string_view bytes, std::string* out);
std::string VisibleUtf8(std::string_view bytes);

// UTF-16 in and out; a surrogate without its partner becomes the three %XX
// groups of its generalized UTF-8 form, so that it stays distinguishable.
void AppendVisibleUtf16(std::wstring_view units, std::wstring* out);
std::wstring VisibleUtf16(std::wstring_view units);

}  // namespace zorvu::text

#endif  // SRC_MAIN_CPP_TEXT_VISIBLE_H_
