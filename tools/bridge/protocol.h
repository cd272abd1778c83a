// The bytes between the bridge client and the host service (bridge_service.py
// holds the other side). Integers are unsigned 32-bit little-endian; a string
// is its length and its bytes.
//
// Drive query, client to service, optional and first: "ZBD1", token, count,
// per drive the host path Wine gives its root ("/p/dosdevices/c:"). Answer:
// a 'd' frame holding count and the real paths of those roots, or 'r'.
// Wine's form of a path carries the drive's colon, which would split a ':'
// list (a classpath, PATH) on the host; the real root has none.
//
// Request, client to service, once:
//   "ZBR1", token, program ("bash", "python", "java", "jar"), working
//   directory (host path), argument count, per argument a kind byte ('a' an
//   argument, 'f' the content of an argument file) and a string, variable
//   count, per variable its name and value.
// Answer, service to client: frames of a type byte, a length and a payload:
//   'o' bytes of standard output, 'e' bytes of standard error, then either
//   'x' the exit code (4 bytes) or 'r' a refusal (a UTF-8 message); the
//   service closes the connection after 'x' or 'r'.
#ifndef TOOLS_BRIDGE_PROTOCOL_H_
#define TOOLS_BRIDGE_PROTOCOL_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/bridge/translate.h"

namespace zorvu::bridge {

struct BridgeRequest {
  std::string token;
  std::string program;
  std::string cwd;
  std::vector<HostArgument> arguments;
  std::vector<std::pair<std::string, std::string>> variables;
};

std::string EncodeRequest(const BridgeRequest& request);
std::string EncodeDriveQuery(const std::string& token, const std::vector<std::string>& roots);
// False unless the payload holds exactly `count` strings.
bool ParseDriveAnswer(const std::string& payload, size_t count, std::vector<std::string>* roots);

constexpr size_t kFrameHeaderSize = 5;
// Larger payloads mean a broken stream, not output: the service sends chunks.
constexpr uint32_t kMaxFramePayload = 16u << 20;

enum class FrameType : char {
  kStdout = 'o',
  kStderr = 'e',
  kExit = 'x',
  kRefusal = 'r',
  kDrives = 'd'
};

struct FrameHeader {
  FrameType type = FrameType::kStdout;
  uint32_t length = 0;
};

// False for an unknown type or a length over kMaxFramePayload.
bool ParseFrameHeader(const unsigned char (&bytes)[kFrameHeaderSize], FrameHeader* header);
// False unless the payload is exactly four bytes.
bool ParseExitCode(const std::string& payload, uint32_t* exit_code);

}  // namespace zorvu::bridge

#endif  // TOOLS_BRIDGE_PROTOCOL_H_
