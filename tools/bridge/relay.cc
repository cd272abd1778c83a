/*
 * Sends the drive query, and reads the service's frames for both the query and the run. ReadFrame
 * is the common step: it takes a header, checks it, and then reads exactly the announced payload,
 * so the stream stays aligned on frame boundaries. Each result carries an outcome that says which
 * of its other fields count. The query has to be finished before RelayAnswer runs, as both read
 * from the same connection.
 */
#include "tools/bridge/relay.h"

#include "tools/bridge/connection.h"
#include "tools/bridge/protocol.h"

namespace zorvu::bridge {
namespace {

// A reader that went away must not stop the run: the exit code still counts.
void WriteAll(HANDLE handle, const std::string& bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    DWORD n = 0;
    // Payloads are at most 16 MiB, so the size fits a DWORD.
    DWORD chunk = static_cast<DWORD>(bytes.size() - written);
    // A successful write of 0 bytes also ends the loop, which would otherwise never advance.
    if (!WriteFile(handle, bytes.data() + written, chunk, &n, nullptr) || n == 0) return;
    written += n;
  }
}

RelayResult Failed(RelayResult::Outcome outcome, int socket_error = 0) {
  RelayResult result;
  result.outcome = outcome;
  result.socket_error = socket_error;
  return result;
}

// ReceiveExactly reports 0 when the peer closed and a Winsock error otherwise, and this keeps the
// two apart for the user's message.
RelayResult ReceiveFailure(int socket_error) {
  return Failed(
      socket_error == 0 ? RelayResult::Outcome::kClosedEarly : RelayResult::Outcome::kBroken,
      socket_error);
}

// False with *failure filled when no whole, well-formed frame came.
bool ReadFrame(SOCKET connection, FrameHeader* header, std::string* payload, RelayResult* failure) {
  unsigned char header_bytes[kFrameHeaderSize];
  int error = 0;
  if (!ReceiveExactly(connection, reinterpret_cast<char*>(header_bytes), sizeof(header_bytes),
                      &error)) {
    *failure = ReceiveFailure(error);
    return false;
  }
  if (!ParseFrameHeader(header_bytes, header)) {
    *failure = Failed(RelayResult::Outcome::kMalformed);
    return false;
  }
  // ParseFrameHeader has already limited the length, which bounds this allocation.
  payload->assign(header->length, '\0');
  // A frame with an empty payload is complete once its header is read.
  if (header->length > 0 && !ReceiveExactly(connection, &(*payload)[0], payload->size(), &error)) {
    *failure = ReceiveFailure(error);
    return false;
  }
  return true;
}

RelayResult Refused(const std::string& message) {
  RelayResult result;
  result.outcome = RelayResult::Outcome::kRefused;
  result.refusal = message;
  return result;
}

}  // namespace

RelayResult QueryDriveRoots(SOCKET connection, const std::string& token,
                            const std::vector<std::string>& links) {
  int error = 0;
  if (!SendAll(connection, EncodeDriveQuery(token, links), &error)) {
    return Failed(RelayResult::Outcome::kBroken, error);
  }
  FrameHeader header;
  std::string payload;
  RelayResult result;
  if (!ReadFrame(connection, &header, &payload, &result)) return result;
  // A refusal is a proper answer to the query, so it is told apart before other types are treated
  // as malformed.
  if (header.type == FrameType::kRefusal) return Refused(payload);
  if (header.type != FrameType::kDrives ||
      !ParseDriveAnswer(payload, links.size(), &result.real_roots)) {
    return Failed(RelayResult::Outcome::kMalformed);
  }
  // The outcome starts as kBroken and must be set once the roots are in place.
  result.outcome = RelayResult::Outcome::kAnswered;
  return result;
}

RelayResult RelayAnswer(SOCKET connection, HANDLE out, HANDLE err) {
  // Ends only by returning: on an exit code, a refusal or a failure.
  for (;;) {
    FrameHeader header;
    std::string payload;
    RelayResult result;
    if (!ReadFrame(connection, &header, &payload, &result)) return result;
    switch (header.type) {
      case FrameType::kStdout:
        // Each payload is written before the next frame is read, so the two output streams keep
        // the order in which the service sent them.
        WriteAll(out, payload);
        break;
      case FrameType::kStderr:
        WriteAll(err, payload);
        break;
      case FrameType::kExit:
        // An exit frame whose payload is not four bytes long gives no usable code and must not
        // pass for a normal end.
        if (!ParseExitCode(payload, &result.exit_code)) {
          return Failed(RelayResult::Outcome::kMalformed);
        }
        result.outcome = RelayResult::Outcome::kExited;
        return result;
      case FrameType::kRefusal:
        return Refused(payload);
      // A drive answer belongs to the query, which is over by now, so here it means the stream is
      // out of step.
      case FrameType::kDrives:
        return Failed(RelayResult::Outcome::kMalformed);
    }
  }
}

}  // namespace zorvu::bridge
