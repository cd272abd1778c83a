/*
 * Opens a TCP connection to the local machine and moves whole buffers over it. A WinsockSession
 * must have started before the functions are called and must outlive the sockets. SendAll and
 * ReceiveExactly hide the partial transfers that TCP allows, so callers see either the full size
 * or a failure.
 */
#include "tools/bridge/connection.h"

#include <ws2tcpip.h>

#include <climits>
#include <utility>

namespace zorvu::bridge {

WinsockSession::WinsockSession() {
  WSADATA data;
  startup_error = WSAStartup(MAKEWORD(2, 2), &data);
}

WinsockSession::~WinsockSession() {
  // WSACleanup may only balance a WSAStartup that succeeded.
  if (startup_error == 0) WSACleanup();
}

bool ConnectLoopback(uint16_t port, ScopedSocket* connection, int* error) {
  ScopedSocket s(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (!s.IsValid()) {
    *error = WSAGetLastError();
    return false;
  }
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // On failure the error is read while s is still open, since closing it on return could replace
  // the thread's last error.
  if (connect(s.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    *error = WSAGetLastError();
    return false;
  }
  *connection = std::move(s);
  return true;
}

bool SendAll(SOCKET connection, const std::string& bytes, int* error) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    size_t chunk = bytes.size() - sent;
    // send takes its length as an int, so larger buffers go in pieces.
    if (chunk > INT_MAX) chunk = INT_MAX;
    int n = send(connection, bytes.data() + sent, static_cast<int>(chunk), 0);
    if (n == SOCKET_ERROR) {
      *error = WSAGetLastError();
      return false;
    }
    // send may accept fewer bytes than asked; the next round continues after them.
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool ReceiveExactly(SOCKET connection, char* data, size_t size, int* error) {
  size_t received = 0;
  while (received < size) {
    size_t chunk = size - received;
    if (chunk > INT_MAX) chunk = INT_MAX;
    int n = recv(connection, data + received, static_cast<int>(chunk), 0);
    // The chunk is at least 1 here, so 0 can only mean that the peer closed its side.
    if (n == 0) {
      *error = 0;
      return false;
    }
    if (n == SOCKET_ERROR) {
      *error = WSAGetLastError();
      return false;
    }
    received += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace zorvu::bridge
