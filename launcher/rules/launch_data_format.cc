#include "launcher/rules/launch_data_format.h"

#include <utility>

namespace zorvu::launch_data {

namespace {

void SetBadText(std::string* bad_text, const char* begin, size_t length) {
  if (bad_text != nullptr) bad_text->assign(begin, length);
}

std::string Encode(const std::vector<Record>& records, size_t padding) {
  std::string out;
  for (const Record& record : records) {
    out += record.key;
    out += '=';
    out += record.value;
    out += '\0';
  }
  out.append(padding, '\0');
  unsigned char trailer[kTrailerSize];
  EncodeTrailer(static_cast<int64_t>(out.size()), trailer);
  out.append(reinterpret_cast<const char*>(trailer), kTrailerSize);
  return out;
}

}  // namespace

ParseError ParseRecords(const char* bytes, size_t n, const RecordSink& sink,
                        std::string* bad_text) {
  size_t p = 0;
  while (p < n) {
    while (p < n && bytes[p] == '\0') ++p;
    // A block that ends in a run of NUL bytes (padding) is taken as ending
    // there, not as ending in an empty, malformed record.
    if (p == n) break;

    size_t end = p;
    size_t equal = n;
    for (; end < n && bytes[end] != '\0'; ++end) {
      if (equal == n && bytes[end] == '=') equal = end;
    }

    if (equal == n) {
      SetBadText(bad_text, bytes + p, end - p);
      return ParseError::kNoEqualSign;
    }
    if (equal == p) {
      SetBadText(bad_text, bytes + p, end - p);
      return ParseError::kEmptyKey;
    }
    std::string key(bytes + p, equal - p);
    std::string value(bytes + equal + 1, end - equal - 1);
    if (!sink(key, std::move(value))) {
      SetBadText(bad_text, key.data(), key.size());
      return ParseError::kDuplicateKey;
    }
    p = end + 1;
  }
  return ParseError::kNone;
}

int64_t DecodeTrailer(const unsigned char* eight_bytes) {
  uint64_t n = 0;
  for (size_t i = kTrailerSize; i > 0; --i) n = (n << 8) | eight_bytes[i - 1];
  return static_cast<int64_t>(n);
}

void EncodeTrailer(int64_t n, unsigned char* eight_bytes) {
  uint64_t bits = static_cast<uint64_t>(n);
  for (size_t i = 0; i < kTrailerSize; ++i) {
    eight_bytes[i] = static_cast<unsigned char>(bits & 0xFF);
    bits >>= 8;
  }
}

std::string EncodeBlock(const std::vector<Record>& records) { return Encode(records, 0); }

std::string EncodeAlignedBlock(const std::vector<Record>& records, uint64_t executable_size) {
  uint64_t unpadded = executable_size + kTrailerSize;
  for (const Record& record : records) unpadded += record.key.size() + record.value.size() + 2;
  return Encode(records, static_cast<size_t>((8 - unpadded % 8) % 8));
}

}  // namespace zorvu::launch_data
