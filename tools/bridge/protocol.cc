/*
 * Converts between the bridge's structures and the bytes on the wire. The encoders build a
 * complete message in memory for the caller to send, while the parsers work on bytes already
 * received and check each length before using it. All integers pass through AppendNumber and
 * ReadNumber, so both directions share one byte order whatever the machine uses.
 */
#include "tools/bridge/protocol.h"

namespace zorvu::bridge {
namespace {

// Lowest byte first: 0x13d becomes 3D 01 00 00.
void AppendNumber(uint32_t value, std::string* out) {
  for (int shift = 0; shift < 32; shift += 8)
    out->push_back(static_cast<char>((value >> shift) & 0xFF));
}

void AppendString(const std::string& text, std::string* out) {
  // The length counts bytes, not characters: "jar" is 03 00 00 00 followed by its three bytes.
  AppendNumber(static_cast<uint32_t>(text.size()), out);
  out->append(text);
}

// Takes unsigned bytes because a signed char above 0x7F would extend its sign into the higher
// bytes.
uint32_t ReadNumber(const unsigned char* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

std::string EncodeDriveQuery(const std::string& token, const std::vector<std::string>& roots) {
  std::string out = "ZBD1";
  AppendString(token, &out);
  AppendNumber(static_cast<uint32_t>(roots.size()), &out);
  for (const std::string& root : roots) AppendString(root, &out);
  return out;
}

bool ParseDriveAnswer(const std::string& payload, size_t count, std::vector<std::string>* roots) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(payload.data());
  size_t pos = 0;
  auto take_number = [&](uint32_t* value) {
    // pos never passes the end, so the subtraction cannot wrap.
    if (payload.size() - pos < 4) return false;
    *value = ReadNumber(bytes + pos);
    pos += 4;
    return true;
  };
  uint32_t n = 0;
  // The count is compared before the loop, so the payload cannot decide how many rounds are run.
  if (!take_number(&n) || n != count) return false;
  roots->clear();
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t length = 0;
    // Compares the length with what is left; pos + length could overflow where size_t has 32 bits.
    if (!take_number(&length) || payload.size() - pos < length) return false;
    roots->push_back(payload.substr(pos, length));
    pos += length;
  }
  // Bytes left over after the last string make the answer invalid. As with the other failures in
  // the loop, roots may already hold strings then.
  return pos == payload.size();
}

std::string EncodeRequest(const BridgeRequest& request) {
  std::string out = "ZBR1";
  AppendString(request.token, &out);
  AppendString(request.program, &out);
  AppendString(request.cwd, &out);
  AppendNumber(static_cast<uint32_t>(request.arguments.size()), &out);
  for (const HostArgument& argument : request.arguments) {
    out.push_back(argument.kind == HostArgument::Kind::kArgfile ? 'f' : 'a');
    AppendString(argument.text, &out);
  }
  AppendNumber(static_cast<uint32_t>(request.variables.size()), &out);
  for (const auto& variable : request.variables) {
    AppendString(variable.first, &out);
    AppendString(variable.second, &out);
  }
  return out;
}

bool ParseFrameHeader(const unsigned char (&bytes)[kFrameHeaderSize], FrameHeader* header) {
  // FrameType has a fixed underlying type, so any byte can be cast to it, and unknown values land
  // in default.
  switch (static_cast<FrameType>(bytes[0])) {
    case FrameType::kStdout:
    case FrameType::kStderr:
    case FrameType::kExit:
    case FrameType::kRefusal:
    case FrameType::kDrives:
      break;
    default:
      return false;
  }
  header->type = static_cast<FrameType>(bytes[0]);
  // The length follows the type byte: 'x' 04 00 00 00 announces an exit code of four bytes.
  header->length = ReadNumber(bytes + 1);
  // Checked here so that the caller does not allocate a payload of a size taken from a broken
  // stream. The header is filled even when this is false.
  return header->length <= kMaxFramePayload;
}

bool ParseExitCode(const std::string& payload, uint32_t* exit_code) {
  if (payload.size() != 4) return false;
  *exit_code = ReadNumber(reinterpret_cast<const unsigned char*>(payload.data()));
  return true;
}

}  // namespace zorvu::bridge
