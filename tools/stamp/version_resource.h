// The version a Windows executable states in its version resource, read
// from the file's bytes on any system, so that --print can show which
// launcher a target was stamped from.
#ifndef TOOLS_STAMP_VERSION_RESOURCE_H_
#define TOOLS_STAMP_VERSION_RESOURCE_H_

#include <string>

namespace zorvu::stamp {

// The ProductVersion text of the first string table, in UTF-8; empty when
// the bytes are no PE image or carry no such value. Reads only inside bytes.
std::string ProductVersionOf(const std::string& bytes);

}  // namespace zorvu::stamp

#endif  // TOOLS_STAMP_VERSION_RESOURCE_H_
