// The stamp tool as a function of its arguments (UTF-8), so that the entry
// point only converts them.
#ifndef TOOLS_STAMP_STAMP_TOOL_H_
#define TOOLS_STAMP_STAMP_TOOL_H_

#include <cstdio>
#include <string>
#include <vector>

namespace zorvu::stamp {

constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;  // a record, a file or the input was refused
constexpr int kExitUsage = 2;    // the command line itself is wrong

int RunStampTool(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace zorvu::stamp

#endif  // TOOLS_STAMP_STAMP_TOOL_H_
