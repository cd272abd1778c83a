// What the client reads from its own process: module path, working
// directory, variables and files named by "@file" arguments.
#ifndef TOOLS_BRIDGE_PROCESS_VIEW_H_
#define TOOLS_BRIDGE_PROCESS_VIEW_H_

#include <string>
#include <vector>

#include "tools/bridge/request_builder.h"

namespace zorvu::bridge {

// False when the variable is unset or empty (Wine cannot tell them apart).
bool ReadVariable(const wchar_t* name, std::wstring* value);
// Fills module_path, cwd and the bridged variables; argv and token are the
// caller's. False when the system would not say.
bool ReadClientView(const std::vector<std::wstring>& argv, ClientView* view);
// An "@file" argument's file; one larger than any frame could carry is refused.
constexpr size_t kMaxArgumentFileSize = size_t{64} << 20;
bool ReadArgumentFile(const std::wstring& path, std::string* bytes);

}  // namespace zorvu::bridge

#endif  // TOOLS_BRIDGE_PROCESS_VIEW_H_
