// A stand-in for the host service on 127.0.0.1: it takes one connection,
// reads what the client sends up to a chosen point, answers with chosen
// bytes and ends the connection, so that the client's answers to a broken or
// strange service can be checked byte for byte.
#ifndef TESTS_BRIDGE_FAKE_SERVICE_H_
#define TESTS_BRIDGE_FAKE_SERVICE_H_

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "tools/bridge/connection.h"
#include "tools/bridge/protocol.h"

namespace zorvu::bridge::testing {

std::string Frame(char type, const std::string& payload);
std::string ExitFrame(uint32_t code);
// A loopback port that was free a moment ago and has no listener now.
uint16_t UnusedLoopbackPort();

class FakeService {
 public:
  // kDriveQuery: answer in place of the drive answer. kRequest: answer the
  // drive query with each link as its own root, read the request, answer.
  enum class AnswerAfter { kDriveQuery, kRequest };
  // kClose ends the sending side and lets the client close; kReset aborts.
  enum class Ending { kClose, kReset };

  FakeService(AnswerAfter after, std::string answer, Ending ending = Ending::kClose);
  ~FakeService();
  FakeService(const FakeService&) = delete;
  FakeService& operator=(const FakeService&) = delete;

  uint16_t port() const { return listening_port; }
  // What the client sent; read them after the client has ended.
  const std::vector<std::string>& drive_links() const { return links; }
  const BridgeRequest& request() const { return received; }
  const std::string& drive_token() const { return query_token; }

 private:
  void Serve();

  AnswerAfter after;
  std::string answer;
  Ending ending;
  WinsockSession winsock;
  ScopedSocket listener;
  uint16_t listening_port = 0;
  std::string query_token;
  std::vector<std::string> links;
  BridgeRequest received;
  std::thread thread;
};

}  // namespace zorvu::bridge::testing

#endif  // TESTS_BRIDGE_FAKE_SERVICE_H_
