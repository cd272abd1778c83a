// JSON strings for the tool's machine-readable listing.
#ifndef TOOLS_STAMP_JSON_TEXT_H_
#define TOOLS_STAMP_JSON_TEXT_H_

#include <string>
#include <string_view>

namespace zorvu::stamp {

// utf8 between double quotes, with '"', '\' and the control characters
// escaped; everything else, non-ASCII text included, as it is. The caller
// makes sure utf8 is valid UTF-8: JSON has no way to carry other bytes.
void AppendJsonString(std::string_view utf8, std::string* out);

}  // namespace zorvu::stamp

#endif  // TOOLS_STAMP_JSON_TEXT_H_
