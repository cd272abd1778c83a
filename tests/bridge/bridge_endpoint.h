// What the bridge's tests need from the running host service, and the
// client copied under an interpreter's name.
#ifndef TESTS_BRIDGE_BRIDGE_ENDPOINT_H_
#define TESTS_BRIDGE_BRIDGE_ENDPOINT_H_

#include <optional>
#include <string>

#include "tests/support/test_support.h"

namespace zorvu::bridge::testing {

struct BridgeEndpoint {
  std::wstring port;
  std::wstring token;
};

// The service that scripts/with-bridge started: ZORVU_BRIDGE_PORT and
// ZORVU_BRIDGE_TOKEN from the environment, else from <build>\bridge.env.
std::optional<BridgeEndpoint> FindBridgeEndpoint();

// Gives a child the endpoint (the environment may lack it).
zorvu::testing::EnvChanges EndpointEnv(const BridgeEndpoint& endpoint);

// Copies bridge_client.exe to path (such as dir\bash.exe).
void InstallBridgeClient(const std::wstring& path);

constexpr char kNoServiceReason[] =
    "no bridge host service: run the tests under scripts/with-bridge BUILD_DIR -- ctest ...";

}  // namespace zorvu::bridge::testing

#endif  // TESTS_BRIDGE_BRIDGE_ENDPOINT_H_
