// Whether a file already ends in launch data, read with the launcher's own
// format code.
#ifndef TOOLS_STAMP_LAUNCH_TAIL_H_
#define TOOLS_STAMP_LAUNCH_TAIL_H_

#include <cstddef>
#include <string>
#include <vector>

#include "launcher/rules/launch_data_format.h"

namespace zorvu::stamp {

struct LaunchTail {
  // True when the 8 bytes before data_end give 0 < N <= data_end - 8 and the
  // N bytes before them are records the launcher accepts, at least one.
  bool has_block = false;
  size_t executable_size = 0;  // the bytes before the block (data_end when none)
  std::vector<launch_data::Record> records;
  std::string why_none;  // when !has_block: what the tail holds instead
  // The trailer says 0: nothing was appended, as in a launcher as built.
  bool nothing_appended = false;
};

// The tail that ends at data_end: the end of the file, or where a
// certificate table begins.
LaunchTail InspectTail(const std::string& file_bytes, size_t data_end);

}  // namespace zorvu::stamp

#endif  // TOOLS_STAMP_LAUNCH_TAIL_H_
