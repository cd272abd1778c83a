// What --print shows of a file, for people (one record a line) and for
// programs (one JSON object).
#ifndef TOOLS_STAMP_LISTING_H_
#define TOOLS_STAMP_LISTING_H_

#include <string>
#include <vector>

#include "launcher/rules/launch_data_format.h"

namespace zorvu::stamp {

struct ListedRecord {
  launch_data::Record record;
  bool unknown_key = false;  // the records' kind does not read it
};

struct Listing {
  std::string launcher_version;  // empty when the file states none
  bool is_signed = false;
  bool has_launch_data = false;
  std::string why_none;  // when !has_launch_data
  std::vector<ListedRecord> records;
};

// A first line on the launcher's version, then one line a record, key and
// value in their visible form (so that no line feed or control character in
// them can break the line), a remark after a tab, which that form never
// holds. Without launch data, a second line says so.
std::string TextListing(const Listing& listing);

// One JSON object and a line feed. False, with the reason, when a key or a
// value is not UTF-8: a JSON string cannot hold its bytes exactly.
bool JsonListing(const Listing& listing, std::string* json, std::string* error);

}  // namespace zorvu::stamp

#endif  // TOOLS_STAMP_LISTING_H_
