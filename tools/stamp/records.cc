/*
 * Turns records files into record texts, and record texts into checked records. SplitRecordsFile
 * adds one text for each line that is not empty, with file and line number as its origin;
 * BuildRecords cuts the texts into key and value and names that origin when it refuses one. Record
 * text reaches a message through QuoteForMessage, so a CR or LF in it cannot break the line.
 */
#include "tools/stamp/records.h"

#include <map>
#include <string>
#include <utility>

#include "src/main/cpp/text/hex.h"
#include "src/main/cpp/text/utf8.h"

namespace zorvu::stamp {

namespace {

using launch_data::Record;
using text::IsValidUtf8;

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

std::string Refusal(const RecordText& text, const std::string& reason) {
  return "refused record " + QuoteForMessage(text.text) + " from " + text.origin + ": " + reason;
}

void AppendEscaped(unsigned char c, bool raw_high_bytes, std::string* out) {
  switch (c) {
    case '\t':
      *out += "\\t";
      return;
    case '\n':
      *out += "\\n";
      return;
    case '\r':
      *out += "\\r";
      return;
    case '"':
      *out += "\\\"";
      return;
    case '\\':
      *out += "\\\\";
      return;
    default:
      break;
  }
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && !raw_high_bytes)) {
    *out += "\\x";
    text::AppendHex(c, out, 2);
  } else {
    *out += static_cast<char>(c);
  }
}

std::string LineOrigin(const std::string& file_name, size_t line_number) {
  return file_name + " line " + std::to_string(line_number);
}

}  // namespace

std::string QuoteForMessage(const std::string& text) {
  // The whole text is judged at once: a single malformed byte makes every byte above 127 appear
  // escaped, those of well-formed letters included.
  const bool utf8 = IsValidUtf8(text);
  std::string out = "\"";
  for (char c : text) AppendEscaped(static_cast<unsigned char>(c), utf8, &out);
  out += '"';
  return out;
}

std::string RecordProblem(const Record& record) {
  if (record.key.empty()) return "the key is empty";
  // BuildRecords cuts at the first "=", so its keys never contain one; the check holds the rule
  // for a Record built any other way.
  if (record.key.find('=') != std::string::npos) return "the key contains \"=\"";
  if (record.key.find('\0') != std::string::npos) return "the key contains a NUL byte";
  if (record.value.find('\0') != std::string::npos) return "the value contains a NUL byte";
  if (!IsValidUtf8(record.key)) return "the key is not UTF-8";
  if (!IsValidUtf8(record.value)) return "the value is not UTF-8";
  return std::string();
}

bool BuildRecords(const std::vector<RecordText>& texts, std::vector<Record>* records,
                  std::string* error) {
  // The pointers refer to elements of texts, which stays unchanged during the loop.
  std::map<std::string, const RecordText*> first_of_key;
  for (const RecordText& text : texts) {
    const size_t equal = text.text.find('=');
    if (equal == std::string::npos) {
      *error = Refusal(text, "no \"=\" separates key and value");
      return false;
    }
    // Later "=" signs belong to the value: "a=b=c" gives key "a" and value "b=c". "a=" gives an
    // empty value, while "=b" gives an empty key and is refused.
    Record record{text.text.substr(0, equal), text.text.substr(equal + 1)};
    const std::string problem = RecordProblem(record);
    if (!problem.empty()) {
      *error = Refusal(text, problem);
      return false;
    }
    // emplace leaves an existing entry as it is, so for a repeated key earlier still points at the
    // first text.
    auto [earlier, inserted] = first_of_key.emplace(record.key, &text);
    if (!inserted) {
      *error = Refusal(text, "the key " + QuoteForMessage(record.key) +
                                 " is given twice (first from " + earlier->second->origin + ")");
      return false;
    }
    // Records are added as they pass, so after a refusal the output still holds those before it.
    records->push_back(std::move(record));
  }
  return true;
}

bool SplitRecordsFile(const std::string& bytes, const std::string& file_name,
                      std::vector<RecordText>* texts, std::string* error) {
  // compare stops at the end of a shorter string, so a file of fewer than 3 bytes is simply taken
  // as having no mark.
  size_t start = bytes.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
  for (size_t line_number = 1; start < bytes.size(); ++line_number) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    // For a last line without LF this puts start past the end, which stops the loop.
    start = end + 1;
    // Only one CR is dropped: a line ending in CR CR LF keeps the other and is refused below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.find('\r') != std::string::npos) {
      *error = "refused " + LineOrigin(file_name, line_number) +
               ": a CR inside a line cannot be given in a records file; give this record with "
               "--record";
      return false;
    }
    texts->push_back({line, LineOrigin(file_name, line_number)});
  }
  return true;
}

}  // namespace zorvu::stamp
