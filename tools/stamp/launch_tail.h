// Whether a file already ends in launch data, read with the launcher's own
// format code.
#ifndef TOOLS_STAMP_LAUNCH_TAIL_H_
#define TOOLS_STAMP_LAUNCH_TAIL_H_

#include <cstddef>
#include <string>
#include <vector>

#include "launcher/launch_data_format.h"

namespace zorvu::stamp {

struct LaunchTail {
  // True when the last 8 bytes give 0 < N <= size - 8 and the N bytes before
  // them are records the launcher accepts, at least one.
  bool has_block = false;
  size_t executable_size = 0;  // the bytes before the block (all when none)
  std::vector<launch_data::Record> records;
  std::string why_none;  // when !has_block: what the tail holds instead
};

LaunchTail InspectTail(const std::string& file_bytes);

}  // namespace zorvu::stamp

#endif  // TOOLS_STAMP_LAUNCH_TAIL_H_
