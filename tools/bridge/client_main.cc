// bridge_client: copied as bash.exe, python.exe, java.exe or jar.exe, it runs
// the host's program of that name through the host service.
#include <string>
#include <vector>

#include "tools/bridge/client.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::wstring> arguments(argv, argv + argc);
  return static_cast<int>(zorvu::bridge::RunBridgeClient(arguments));
}
