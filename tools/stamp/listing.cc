#include "tools/stamp/listing.h"

#include "src/main/cpp/text/utf8.h"
#include "src/main/cpp/text/visible.h"
#include "tools/stamp/json_text.h"
#include "tools/stamp/records.h"

namespace zorvu::stamp {

std::string TextListing(const Listing& listing) {
  std::string text;
  // Always the first line, so that no record can pass for it.
  if (listing.launcher_version.empty()) {
    text += "# no launcher version found\n";
  } else {
    text += "# launcher version ";
    text::AppendVisibleUtf8(listing.launcher_version, &text);
    text += "\n";
  }
  if (!listing.has_launch_data) return text + "# no launch data: " + listing.why_none + "\n";
  for (const ListedRecord& listed : listing.records) {
    text::AppendVisibleUtf8(listed.record.key, &text);
    text += "=";
    text::AppendVisibleUtf8(listed.record.value, &text);
    if (listed.unknown_key) text += "\t# unknown key";
    text += "\n";
  }
  return text;
}

bool JsonListing(const Listing& listing, std::string* json, std::string* error) {
  for (const ListedRecord& listed : listing.records) {
    const launch_data::Record& record = listed.record;
    const bool key_ok = text::IsValidUtf8(record.key);
    if (!key_ok || !text::IsValidUtf8(record.value)) {
      *error = "the " + std::string(key_ok ? "value" : "key") + " of the record " +
               QuoteForMessage(record.key + "=" + record.value) +
               " is not UTF-8, which JSON cannot carry; stamp --print without --json shows "
               "its bytes";
      return false;
    }
  }
  std::string out = "{\"launcher_version\":";
  if (listing.launcher_version.empty()) {
    out += "null";
  } else {
    AppendJsonString(listing.launcher_version, &out);
  }
  out += listing.is_signed ? ",\"signed\":true" : ",\"signed\":false";
  out += listing.has_launch_data ? ",\"launch_data\":true" : ",\"launch_data\":false";
  out += ",\"records\":[";
  for (size_t i = 0; i < listing.records.size(); ++i) {
    const ListedRecord& listed = listing.records[i];
    out += i == 0 ? "{\"key\":" : ",{\"key\":";
    AppendJsonString(listed.record.key, &out);
    out += ",\"value\":";
    AppendJsonString(listed.record.value, &out);
    out += listed.unknown_key ? ",\"unknown_key\":true}" : ",\"unknown_key\":false}";
  }
  out += "]}\n";
  *json = std::move(out);
  return true;
}

}  // namespace zorvu::stamp
