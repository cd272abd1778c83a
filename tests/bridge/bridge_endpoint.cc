/*
 * Finds the port and token of a running host service and hands them to child processes. Both
 * values come from the environment or both from bridge.env, never one from each. The endpoint
 * found can be turned into environment changes for a child, and a separate helper copies the built
 * client to a given path.
 */
#include "tests/bridge/bridge_endpoint.h"

#include <windows.h>

#include "gtest/gtest.h"

namespace zorvu::bridge::testing {
namespace {

using zorvu::testing::PathExists;
using zorvu::testing::ProgramDir;
using zorvu::testing::ReadFileBytes;
using zorvu::testing::Wide;

std::wstring Variable(const wchar_t* name) {
  wchar_t value[256];
  // On success n excludes the NUL; if the buffer is too small, n is the size needed, so 256 or
  // more means no usable value.
  DWORD n = GetEnvironmentVariableW(name, value, 256);
  return n == 0 || n >= 256 ? std::wstring() : std::wstring(value, n);
}

// "NAME=value" lines.
std::wstring ValueIn(const std::string& text, const std::string& name) {
  size_t at = text.find(name + "=");
  if (at == std::string::npos || (at > 0 && text[at - 1] != '\n')) return {};
  size_t begin = at + name.size() + 1;
  // Without a final newline the count becomes huge, and substr stops at the end of the text.
  return Wide(text.substr(begin, text.find('\n', begin) - begin));
}

}  // namespace

std::optional<BridgeEndpoint> FindBridgeEndpoint() {
  BridgeEndpoint endpoint{Variable(L"ZORVU_BRIDGE_PORT"), Variable(L"ZORVU_BRIDGE_TOKEN")};
  if (!endpoint.port.empty() && !endpoint.token.empty()) return endpoint;
  // Programs land in <build>\bin; with-bridge writes <build>\bridge.env.
  const std::wstring file = ProgramDir() + L"\\..\\bridge.env";
  if (!PathExists(file)) return std::nullopt;
  const std::string text = ReadFileBytes(file);
  endpoint = {ValueIn(text, "ZORVU_BRIDGE_PORT"), ValueIn(text, "ZORVU_BRIDGE_TOKEN")};
  if (endpoint.port.empty() || endpoint.token.empty()) return std::nullopt;
  return endpoint;
}

zorvu::testing::EnvChanges EndpointEnv(const BridgeEndpoint& endpoint) {
  return {{L"ZORVU_BRIDGE_PORT", endpoint.port}, {L"ZORVU_BRIDGE_TOKEN", endpoint.token}};
}

void InstallBridgeClient(const std::wstring& path) {
  zorvu::testing::CopyFileOrFail(zorvu::testing::BuiltProgram(L"bridge_client.exe"), path);
}

}  // namespace zorvu::bridge::testing
