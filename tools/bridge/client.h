// The bridge client: a Windows program that stands in for an interpreter
// under the name it was copied as (bash.exe, python.exe, java.exe, jar.exe)
// and has the host service run the real host program.
//
// Port and token come from ZORVU_BRIDGE_PORT and ZORVU_BRIDGE_TOKEN; with
// ZORVU_BRIDGE_DEBUG set it also tells on standard error what it received
// and what it sent. Its own failures say "bridge: ..." on standard error and
// end with codes above 255, which no host program returns.
#ifndef TOOLS_BRIDGE_CLIENT_H_
#define TOOLS_BRIDGE_CLIENT_H_

#include <cstdint>
#include <string>
#include <vector>

namespace zorvu::bridge {

constexpr uint32_t kExitSetupFailed = 1001;       // variables, path mapping, translation
constexpr uint32_t kExitConnectionFailed = 1002;  // no service, or the connection broke
constexpr uint32_t kExitRefused = 1003;           // the service said no

// A host program killed by signal N ends the client with this plus N.
constexpr uint32_t kSignalExitBase = 256;

uint32_t RunBridgeClient(const std::vector<std::wstring>& argv);

}  // namespace zorvu::bridge

#endif  // TOOLS_BRIDGE_CLIENT_H_
