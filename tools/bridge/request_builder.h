// The request a client sends for its own run: who it stands in for, and its
// arguments, working directory and launch variables as host text.
#ifndef TOOLS_BRIDGE_REQUEST_BUILDER_H_
#define TOOLS_BRIDGE_REQUEST_BUILDER_H_

#include <string>
#include <utility>
#include <vector>

#include "tools/bridge/protocol.h"
#include "tools/bridge/translate.h"

namespace zorvu::bridge {

// The variables a launch sets for its interpreter; only these cross over.
extern const wchar_t* const kBridgedVariables[];
extern const size_t kBridgedVariableCount;

// The program a client copied as C:\x\Bash.EXE stands in for: "bash".
std::wstring ProgramNameOf(const std::wstring& module_path);
// java and jar read "@file" arguments; bash and python take them as text.
bool ExpandsArgfiles(const std::wstring& program);

// What the client sees of its own process.
struct ClientView {
  std::wstring module_path;
  std::vector<std::wstring> argv;  // as the C runtime split it, argv[0] first
  std::wstring cwd;
  std::vector<std::pair<std::wstring, std::wstring>> variables;  // the bridged ones that are set
  std::string token;
};

bool BuildRequest(const ClientView& view, const HostPathFn& to_host, const ReadFileFn& read_file,
                  BridgeRequest* request, std::string* error);

}  // namespace zorvu::bridge

#endif  // TOOLS_BRIDGE_REQUEST_BUILDER_H_
