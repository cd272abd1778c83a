// The client's side of the service's answers: the drive query, then the run,
// whose output frames go to the client's own standard handles until the exit
// code or a refusal arrives.
#ifndef TOOLS_BRIDGE_RELAY_H_
#define TOOLS_BRIDGE_RELAY_H_

#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zorvu::bridge {

struct RelayResult {
  enum class Outcome { kAnswered, kExited, kRefused, kClosedEarly, kMalformed, kBroken };
  Outcome outcome = Outcome::kBroken;
  std::vector<std::string> real_roots;  // kAnswered: one per drive link asked about
  uint32_t exit_code = 0;               // kExited
  std::string refusal;                  // kRefused
  int socket_error = 0;                 // kBroken
};

// Sends the drive query for links and reads its answer.
RelayResult QueryDriveRoots(SOCKET connection, const std::string& token,
                            const std::vector<std::string>& links);
RelayResult RelayAnswer(SOCKET connection, HANDLE out, HANDLE err);

}  // namespace zorvu::bridge

#endif  // TOOLS_BRIDGE_RELAY_H_
