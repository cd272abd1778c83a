/*
 * Plays the service side of the bridge protocol on a loopback socket, for one connection. The
 * constructor listens and then starts a thread in Serve, which parses the drive query, may answer
 * it and parse the request, sends the prepared bytes and ends the connection. The parsed parts
 * stay in members for the test to inspect, and the destructor waits for the thread. Reader and
 * Number handle the integers byte by byte, separately from the encoders in protocol.h.
 */
#include "tests/bridge/fake_service.h"

#include <ws2tcpip.h>

#include <utility>

#include "gtest/gtest.h"

namespace zorvu::bridge::testing {
namespace {

// Least significant byte first: 0x110 becomes 10 01 00 00.
std::string Number(uint32_t value) {
  std::string out;
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
  return out;
}

class Reader {
 public:
  explicit Reader(SOCKET s) : s(s) {}
  bool Bytes(size_t size, std::string* out) {
    out->assign(size, '\0');
    int error = 0;
    // A size of zero succeeds without touching the socket, so an empty string on the wire is
    // valid.
    return size == 0 || ReceiveExactly(s, &(*out)[0], size, &error);
  }
  bool Number(uint32_t* value) {
    std::string bytes;
    if (!Bytes(4, &bytes)) return false;
    *value = 0;
    // Starts from the last byte, the most significant one: 10 01 00 00 gives 0, 0, 1, 0x110. The
    // cast keeps bytes from 0x80 up from being sign-extended.
    for (int i = 3; i >= 0; --i) *value = *value << 8 | static_cast<unsigned char>(bytes[i]);
    return true;
  }
  bool String(std::string* out) {
    uint32_t size = 0;
    return Number(&size) && Bytes(size, out);
  }

 private:
  SOCKET s;
};

bool ReadDriveQuery(Reader* reader, std::string* token, std::vector<std::string>* links) {
  std::string magic;
  uint32_t count = 0;
  if (!reader->Bytes(4, &magic) || magic != "ZBD1" || !reader->String(token) ||
      !reader->Number(&count)) {
    return false;
  }
  links->resize(count);
  for (std::string& link : *links) {
    if (!reader->String(&link)) return false;
  }
  return true;
}

// The stream names no fields, so the order of these reads is the format. On false the request may
// be partly filled.
bool ReadRequest(Reader* reader, BridgeRequest* request) {
  std::string magic;
  uint32_t count = 0;
  if (!reader->Bytes(4, &magic) || magic != "ZBR1" || !reader->String(&request->token) ||
      !reader->String(&request->program) || !reader->String(&request->cwd) ||
      !reader->Number(&count)) {
    return false;
  }
  request->arguments.resize(count);
  for (HostArgument& argument : request->arguments) {
    std::string kind;
    if (!reader->Bytes(1, &kind) || !reader->String(&argument.text)) return false;
    // Any byte other than "f" becomes a literal; an unknown kind is not reported.
    argument.kind = kind == "f" ? HostArgument::Kind::kArgfile : HostArgument::Kind::kLiteral;
  }
  if (!reader->Number(&count)) return false;
  request->variables.resize(count);
  for (auto& variable : request->variables) {
    if (!reader->String(&variable.first) || !reader->String(&variable.second)) return false;
  }
  return true;
}

}  // namespace

std::string Frame(char type, const std::string& payload) {
  return std::string(1, type) + Number(static_cast<uint32_t>(payload.size())) + payload;
}

std::string ExitFrame(uint32_t code) { return Frame('x', Number(code)); }

namespace {

// The port stays zero in the address, so the system picks a free one and getsockname reads it
// back. With a backlog of 0 the socket is bound but does not listen.
bool Listen(ScopedSocket* s, int backlog, uint16_t* port) {
  s->Reset(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof(address);
  if (!s->IsValid() ||
      bind(s->Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      (backlog > 0 && listen(s->Get(), backlog) != 0) ||
      getsockname(s->Get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ADD_FAILURE() << "cannot bind to 127.0.0.1: " << WSAGetLastError();
    return false;
  }
  *port = ntohs(address.sin_port);
  return true;
}

}  // namespace

uint16_t UnusedLoopbackPort() {
  WinsockSession winsock;
  ScopedSocket s;
  uint16_t port = 0;
  Listen(&s, 0, &port);
  return port;
}

FakeService::FakeService(AnswerAfter after, std::string answer, Ending ending)
    : after(after), answer(std::move(answer)), ending(ending) {
  // Listening before the thread starts lets a client connect as soon as the constructor returns.
  // On failure port() stays 0 and no thread runs.
  if (!Listen(&listener, 1, &listening_port)) return;
  thread = std::thread(&FakeService::Serve, this);
}

FakeService::~FakeService() {
  if (thread.joinable()) thread.join();
}

void FakeService::Serve() {
  // A client that never comes must not hang the test: give up after a while.
  fd_set ready;
  FD_ZERO(&ready);
  FD_SET(listener.Get(), &ready);
  timeval patience = {60, 0};
  if (select(0, &ready, nullptr, nullptr, &patience) != 1) return;
  ScopedSocket connection(accept(listener.Get(), nullptr, nullptr));
  if (!connection.IsValid()) return;
  Reader reader(connection.Get());
  if (!ReadDriveQuery(&reader, &query_token, &links)) return;
  std::string reply = answer;
  if (after == AnswerAfter::kRequest) {
    std::string roots = Number(static_cast<uint32_t>(links.size()));
    for (const std::string& link : links) {
      roots += Number(static_cast<uint32_t>(link.size())) + link;
    }
    int error = 0;
    if (!SendAll(connection.Get(), Frame('d', roots), &error) || !ReadRequest(&reader, &received)) {
      return;
    }
  }
  int error = 0;
  SendAll(connection.Get(), reply, &error);
  if (ending == Ending::kReset) {
    // Linger switched on with zero seconds turns the close into a reset.
    linger abort = {1, 0};
    setsockopt(connection.Get(), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort),
               sizeof(abort));
    return;
  }
  // Closing with unread bytes would reset the connection; let the client
  // close first.
  shutdown(connection.Get(), SD_SEND);
  char sink[4096];
  // Ends on 0, when the client has closed, and on an error.
  while (recv(connection.Get(), sink, sizeof(sink), 0) > 0) {
  }
}

}  // namespace zorvu::bridge::testing
