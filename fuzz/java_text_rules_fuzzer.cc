// The Java launcher's text rules: list and flag splitting, decimal numbers
// (against the C library's strtoll on the same digits) and flag prefixes.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/utf16_input.h"
#include "launcher/rules/java_text_rules.h"

namespace {

using zorvu::fuzz::Check;

void CheckSplitting(const std::u16string& value, char16_t separator) {
  std::vector<std::u16string> pieces = zorvu::launcher::SplitList(value, separator);
  std::u16string joined;
  for (size_t i = 0; i < pieces.size(); ++i) {
    Check(pieces[i].find(separator) == std::u16string::npos);
    if (i > 0) joined.push_back(separator);
    joined += pieces[i];
  }
  // A final separator adds no piece, so it is the one thing not given back.
  Check(joined == value || joined + separator == value);

  std::vector<std::u16string> flags = zorvu::launcher::SplitFlags(value, separator);
  std::vector<std::u16string> non_empty;
  for (const std::u16string& piece : pieces) {
    if (!piece.empty()) non_empty.push_back(piece);
  }
  Check(flags == non_empty);
}

// strtoll reads 8-bit text; units beyond ASCII and NUL stop its digits as
// they stop the launcher's, so they become a letter.
void CheckNumber(const std::u16string& text) {
  std::string narrow;
  for (char16_t c : text) narrow.push_back(c != 0 && c < 0x80 ? static_cast<char>(c) : 'x');
  const char* start = narrow.c_str();
  char* end = nullptr;
  errno = 0;
  long long expected = std::strtoll(start, &end, 10);
  bool expected_ok =
      end != start && errno != ERANGE && expected >= INT32_MIN && expected <= INT32_MAX;
  int32_t value = 0;
  bool ok = zorvu::launcher::ParseDecimalInt32(text, &value);
  Check(ok == expected_ok);
  if (ok) Check(value == expected);
}

void CheckPrefix(const std::u16string& argument, const std::u16string& prefix) {
  std::u16string value = u"untouched";
  bool matched = zorvu::launcher::MatchFlagPrefix(argument, prefix, &value);
  Check(matched ==
        (argument.compare(0, prefix.size(), prefix) == 0 && argument.size() >= prefix.size()));
  if (!matched) {
    Check(value == u"untouched");
    return;
  }
  std::u16string rest = argument.substr(prefix.size());
  bool unquoted = rest.size() >= 2 && rest.front() == u'"' && rest.back() == u'"';
  Check(value == (unquoted ? rest.substr(1, rest.size() - 2) : rest));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the separator; the rest is the text.
  const char16_t separators[] = {u' ', u'\t', u';'};
  const char16_t separator = separators[data[0] % 3];
  const std::u16string text = zorvu::fuzz::Utf16Of(data + 1, size - 1);
  CheckSplitting(text, separator);
  CheckNumber(text);
  for (const char16_t* prefix : {u"--jvm_flag=", u"--classpath_limit=", u"--debug"}) {
    CheckPrefix(text, prefix);
  }
  return 0;
}
