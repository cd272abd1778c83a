#include "tools/stamp/json_text.h"

#include "src/main/cpp/text/hex.h"

namespace zorvu::stamp {

void AppendJsonString(std::string_view utf8, std::string* out) {
  out->push_back('"');
  for (char c : utf8) {
    switch (c) {
      case '"':
        out->append("\\\"");
        break;
      case '\\':
        out->append("\\\\");
        break;
      case '\n':
        out->append("\\n");
        break;
      case '\r':
        out->append("\\r");
        break;
      case '\t':
        out->append("\\t");
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out->append("\\u00");
          text::AppendHex(static_cast<unsigned char>(c), out, 2);
        } else {
          out->push_back(c);
        }
    }
  }
  out->push_back('"');
}

}  // namespace zorvu::stamp
