/*
 * Carries one command from the client's own process to the host service and turns the result into
 * an exit code. RunBridgeClient checks the variables and Wine's path mapping before it opens a
 * connection, then uses that one connection for the drive query, the request and the relayed
 * answer, in that order. The query has to come first because its real roots are needed to
 * translate the paths in the request. Failures end in Fail, directly or through ExitCodeOf, which
 * prints one line and hands back the code to return.
 */
#include "tools/bridge/client.h"

#include <winsock2.h>
#include <windows.h>

#include "src/main/cpp/util/strings.h"
#include "tools/bridge/connection.h"
#include "tools/bridge/host_path.h"
#include "tools/bridge/process_view.h"
#include "tools/bridge/protocol.h"
#include "tools/bridge/relay.h"
#include "tools/bridge/request_builder.h"

namespace zorvu::bridge {
namespace {

// The outcome of the write is ignored: a closed standard error must not change the exit code.
void WriteStderr(const std::string& text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
            nullptr);
}

// Returns the code it is given, so a caller can report and leave in one statement.
uint32_t Fail(uint32_t exit_code, const std::string& message) {
  WriteStderr("bridge: " + message + "\n");
  return exit_code;
}

// Strict conversion rejects text such as an unpaired surrogate; the mark lets the message around
// it still be printed.
std::string Utf8OrMark(const std::wstring& text) {
  std::string out;
  return mintu_util::StrictWideToUtf8(text, &out) ? out : "(not valid UTF-16)";
}

bool ParsePort(const std::wstring& text, uint16_t* port) {
  // Five digits at most keep the value at or below 99999, so the sum cannot overflow. "00080" is
  // taken as 80, while "000080" is refused for its length.
  if (text.empty() || text.size() > 5) return false;
  unsigned value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
    value = value * 10 + static_cast<unsigned>(c - L'0');
  }
  // 65536 to 99999 get through the digit loop and stop here, before the cast to 16 bits could wrap
  // them to another port.
  if (value == 0 || value > 65535) return false;
  *port = static_cast<uint16_t>(value);
  return true;
}

// Builds the whole report first and writes it with one call. Text that is not valid UTF-16 shows
// up as the mark instead of ending the report.
void TellReceived(const ClientView& view) {
  std::string text;
  for (size_t i = 0; i < view.argv.size(); ++i) {
    text += "bridge: received argv[" + std::to_string(i) + "]=" + Utf8OrMark(view.argv[i]) + "\n";
  }
  text += "bridge: received cwd=" + Utf8OrMark(view.cwd) + "\n";
  for (const auto& variable : view.variables) {
    text +=
        "bridge: received " + Utf8OrMark(variable.first) + "=" + Utf8OrMark(variable.second) + "\n";
  }
  WriteStderr(text);
}

// Shows the request after translation, so it can be compared with what TellReceived printed. The
// request's token field is left out.
void TellSent(const BridgeRequest& request) {
  std::string text = "bridge: sent program=" + request.program + "\n";
  text += "bridge: sent cwd=" + request.cwd + "\n";
  for (size_t i = 0; i < request.arguments.size(); ++i) {
    const HostArgument& argument = request.arguments[i];
    const char* kind = argument.kind == HostArgument::Kind::kArgfile ? "argfile" : "arg";
    // Numbers start at 1 because the program name holds place 0, as in argv.
    text += std::string("bridge: sent ") + kind + "[" + std::to_string(i + 1) +
            "]=" + argument.text + "\n";
  }
  for (const auto& variable : request.variables) {
    text += "bridge: sent " + variable.first + "=" + variable.second + "\n";
  }
  WriteStderr(text);
}

// Only kExited passes the host program's own code through; the other outcomes print a message and
// give one of the client's codes.
uint32_t ExitCodeOf(const RelayResult& result) {
  switch (result.outcome) {
    case RelayResult::Outcome::kExited:
      return result.exit_code;
    case RelayResult::Outcome::kRefused:
      return Fail(kExitRefused, result.refusal);
    case RelayResult::Outcome::kClosedEarly:
      return Fail(kExitConnectionFailed,
                  "the host service closed the connection before the program's exit code came");
    // RelayAnswer does not return kAnswered, and the drive query's kAnswered is handled by the
    // caller, so this case only completes the switch.
    case RelayResult::Outcome::kAnswered:
    case RelayResult::Outcome::kMalformed:
      return Fail(kExitConnectionFailed, "the host service sent a malformed answer");
    // Leaves the switch for the final return, which also gives the function a value on every path.
    case RelayResult::Outcome::kBroken:
      break;
  }
  return Fail(kExitConnectionFailed, "the connection to the host service broke (error " +
                                         std::to_string(result.socket_error) + ")");
}

void TellDriveRoots(const DriveRoots& roots) {
  std::string text;
  for (const auto& root : roots)
    text += "bridge: drive " + root.first + " is " + root.second + "\n";
  WriteStderr(text);
}

}  // namespace

uint32_t RunBridgeClient(const std::vector<std::wstring>& argv) {
  std::wstring port_text;
  std::wstring token_text;
  // ReadVariable is also false for an empty value, so an empty port or token ends here too.
  if (!ReadVariable(L"ZORVU_BRIDGE_PORT", &port_text) ||
      !ReadVariable(L"ZORVU_BRIDGE_TOKEN", &token_text)) {
    return Fail(
        kExitSetupFailed,
        "ZORVU_BRIDGE_PORT and ZORVU_BRIDGE_TOKEN are not set: run under scripts/with-bridge");
  }
  uint16_t port = 0;
  if (!ParsePort(port_text, &port)) {
    return Fail(kExitSetupFailed,
                "ZORVU_BRIDGE_PORT is not a port number: \"" + Utf8OrMark(port_text) + "\"");
  }
  // An empty function means there is no Wine to map paths, and nothing further could be
  // translated.
  HostPathFn wine_paths = FindWineHostPaths();
  if (!wine_paths) {
    return Fail(kExitSetupFailed,
                "kernel32 has no wine_get_unix_file_name: the bridge runs only under Wine");
  }
  ClientView view;
  if (!ReadClientView(argv, &view)) {
    return Fail(kExitSetupFailed, "cannot read the module path or the working directory (error " +
                                      std::to_string(GetLastError()) + ")");
  }
  view.token = Utf8OrMark(token_text);
  std::wstring debug_value;
  // Only the presence of a value counts: "0" turns the reports on as well.
  const bool debug = ReadVariable(L"ZORVU_BRIDGE_DEBUG", &debug_value);
  if (debug) TellReceived(view);

  // Declared before the socket so that it is destroyed after it: closesocket has to run before
  // WSACleanup.
  WinsockSession winsock;
  if (winsock.StartupError() != 0) {
    return Fail(kExitConnectionFailed,
                "cannot start Winsock (error " + std::to_string(winsock.StartupError()) + ")");
  }
  ScopedSocket connection;
  int socket_error = 0;
  if (!ConnectLoopback(port, &connection, &socket_error)) {
    return Fail(kExitConnectionFailed,
                "cannot connect to the host service at 127.0.0.1:" + std::to_string(port) +
                    " (error " + std::to_string(socket_error) + ")");
  }
  const std::vector<std::string> links = DriveLinks(wine_paths);
  // With no drive links the query still goes out, with a count of 0, and an answer of 0 strings is
  // expected.
  RelayResult drives = QueryDriveRoots(connection.Get(), view.token, links);
  if (drives.outcome != RelayResult::Outcome::kAnswered) return ExitCodeOf(drives);
  DriveRoots roots;
  // Pairs by position. ParseDriveAnswer accepts only as many strings as there were links, so
  // real_roots[i] is in range.
  for (size_t i = 0; i < links.size(); ++i) roots.emplace_back(links[i], drives.real_roots[i]);
  if (debug) TellDriveRoots(roots);

  BridgeRequest request;
  std::string error;
  // The mapper passed here already swaps drive links for real roots: if /p/dosdevices/c: leads to
  // /p/drive_c, C:\x becomes /p/drive_c/x.
  if (!BuildRequest(view, ResolvingDriveRoots(wine_paths, roots), ReadArgumentFile, &request,
                    &error)) {
    return Fail(kExitSetupFailed, error);
  }
  if (debug) TellSent(request);
  if (!SendAll(connection.Get(), EncodeRequest(request), &socket_error)) {
    return Fail(kExitConnectionFailed, "the connection to the host service broke (error " +
                                           std::to_string(socket_error) + ")");
  }
  // Blocks until the service sends an exit code or a refusal, or the stream fails.
  return ExitCodeOf(RelayAnswer(connection.Get(), GetStdHandle(STD_OUTPUT_HANDLE),
                                GetStdHandle(STD_ERROR_HANDLE)));
}

}  // namespace zorvu::bridge
