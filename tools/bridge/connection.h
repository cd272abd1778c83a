// A loopback TCP connection to the host service.
#ifndef TOOLS_BRIDGE_CONNECTION_H_
#define TOOLS_BRIDGE_CONNECTION_H_

#include <winsock2.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "src/main/cpp/util/scoped_handle.h"

namespace zorvu::bridge {

// Winsock for the lifetime of the object.
class WinsockSession {
 public:
  WinsockSession();
  ~WinsockSession();
  WinsockSession(const WinsockSession&) = delete;
  WinsockSession& operator=(const WinsockSession&) = delete;
  int StartupError() const { return startup_error; }

 private:
  int startup_error;
};

struct SocketTraits {
  using Value = SOCKET;
  static Value Invalid() { return INVALID_SOCKET; }
  static bool IsValid(Value v) { return v != INVALID_SOCKET; }
  static void Close(Value v) { closesocket(v); }
};
using ScopedSocket = mintu_util::ScopedObject<SocketTraits>;

// Connects to 127.0.0.1:port. False with the Winsock error in *error.
bool ConnectLoopback(uint16_t port, ScopedSocket* connection, int* error);
bool SendAll(SOCKET connection, const std::string& bytes, int* error);
// Fills data[0, size). False with *error 0 when the peer closed first, with
// the Winsock error otherwise.
bool ReceiveExactly(SOCKET connection, char* data, size_t size, int* error);

}  // namespace zorvu::bridge

#endif  // TOOLS_BRIDGE_CONNECTION_H_
