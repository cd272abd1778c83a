// What the tool says of records that a launcher of their kind would not take
// as they are: refusals, warnings, and the keys that --print marks.
#ifndef TOOLS_STAMP_RECORD_CHECK_H_
#define TOOLS_STAMP_RECORD_CHECK_H_

#include <string>
#include <vector>

#include "launcher/rules/launch_keys.h"

namespace zorvu::stamp {

// One line without the "stamp: " prefix: "refused: ..." or "warning: ...".
std::string DescribeFinding(const launch_data::Finding& finding);

// Whether no launcher of the records' kind reads key (for records without a
// known binary_type: no launcher at all).
bool IsUnknownKey(const std::vector<launch_data::Record>& records, const std::string& key);

}  // namespace zorvu::stamp

#endif  // TOOLS_STAMP_RECORD_CHECK_H_
