#include "tools/stamp/launch_tail.h"

#include <cstdint>
#include <set>
#include <utility>

#include "tools/stamp/records.h"

namespace zorvu::stamp {

namespace {

using launch_data::kTrailerSize;
using launch_data::ParseError;

std::string DescribeParseError(ParseError error, const std::string& bad_text) {
  switch (error) {
    case ParseError::kNoEqualSign:
      return "the record " + QuoteForMessage(bad_text) + " has no \"=\"";
    case ParseError::kEmptyKey:
      return "the record " + QuoteForMessage(bad_text) + " has an empty key";
    case ParseError::kDuplicateKey:
      return "the key " + QuoteForMessage(bad_text) + " occurs twice";
    case ParseError::kNone:
      break;
  }
  return std::string();
}

LaunchTail NoBlock(size_t size, std::string why) {
  LaunchTail tail;
  tail.executable_size = size;
  tail.why_none = std::move(why);
  return tail;
}

}  // namespace

LaunchTail InspectTail(const std::string& file_bytes, size_t data_end) {
  const size_t size = data_end;
  // Where the messages look: the end of the file, or before a signature.
  const bool at_file_end = data_end == file_bytes.size();
  auto last = [at_file_end](int64_t count) {
    return (at_file_end ? "its last " : "the last ") + std::to_string(count) +
           (at_file_end ? " bytes" : " bytes before its certificate table");
  };
  if (size < kTrailerSize) {
    return NoBlock(size, at_file_end ? "it is shorter than 8 bytes"
                                     : "less than 8 bytes come before its certificate table");
  }
  const int64_t n = launch_data::DecodeTrailer(
      reinterpret_cast<const unsigned char*>(file_bytes.data()) + size - kTrailerSize);
  if (n == 0) {
    LaunchTail tail = NoBlock(size, last(8) + " are zero");
    tail.nothing_appended = true;
    return tail;
  }
  if (n < 0 || static_cast<uint64_t>(n) > size - kTrailerSize) {
    return NoBlock(
        size, last(8) + " give the length " + std::to_string(n) + ", which does not fit the file");
  }

  LaunchTail tail;
  tail.executable_size = size - kTrailerSize - static_cast<size_t>(n);
  std::set<std::string> keys;
  auto collect = [&tail, &keys](std::string key, std::string value) {
    if (!keys.insert(key).second) return false;
    tail.records.push_back({std::move(key), std::move(value)});
    return true;
  };
  std::string bad_text;
  const ParseError error = launch_data::ParseRecords(file_bytes.data() + tail.executable_size,
                                                     static_cast<size_t>(n), collect, &bad_text);
  if (error != ParseError::kNone) {
    return NoBlock(size, last(n) + " are no launch data: " + DescribeParseError(error, bad_text));
  }
  if (tail.records.empty()) {
    return NoBlock(size, last(n) + " hold no record");
  }
  tail.has_block = true;
  return tail;
}

}  // namespace zorvu::stamp
