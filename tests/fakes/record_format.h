// The text the fake interpreter writes and the tests read: UTF-8 lines
// "key=value", the value with '\' as "\\", LF as "\n" and CR as "\r";
// file contents as lower-case hexadecimal.
#ifndef TESTS_FAKES_RECORD_FORMAT_H_
#define TESTS_FAKES_RECORD_FORMAT_H_

#include <string>

#include "src/main/cpp/text/hex.h"

namespace zorvu::testing {

inline std::string EscapeRecordValue(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

inline std::string UnescapeRecordValue(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out.push_back(value[i]);
      continue;
    }
    char next = value[++i];
    out.push_back(next == 'n' ? '\n' : next == 'r' ? '\r' : next);
  }
  return out;
}

inline std::string HexOf(const std::string& bytes) {
  std::string out;
  for (unsigned char b : bytes) text::AppendHex(b, &out, 2);
  return out;
}

inline std::string BytesOfHex(const std::string& hex) {
  auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<char>(nibble(hex[i]) * 16 + nibble(hex[i + 1])));
  }
  return out;
}

}  // namespace zorvu::testing

#endif  // TESTS_FAKES_RECORD_FORMAT_H_
