// A big manifest cut short on the host while a stamped launcher reads it, as
// a Linux build beside Wine might: Wine refuses to shorten a file that a
// Windows program maps, as Windows does, but the host's truncate is not
// asked. A mapped view past the new end faulted there (0xC0000005, nothing
// on standard error); a read that finds the file shorter is a read error.
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "gtest/gtest.h"
#include "tests/bridge/bridge_endpoint.h"
#include "tests/bridge/host_dir.h"
#include "tests/support/test_support.h"

namespace zorvu::bridge::testing {
namespace {

using zorvu::testing::CommandLineOf;
using zorvu::testing::InstallFake;
using zorvu::testing::PathExists;
using zorvu::testing::ProcessOptions;
using zorvu::testing::ProcessResult;
using zorvu::testing::ReplaceAll;
using zorvu::testing::RunProcess;
using zorvu::testing::StampLauncher;
using zorvu::testing::Utf8;
using zorvu::testing::WriteFileBytes;

// Run by the host's python3: writes the manifest (1 GiB of lines, then the
// main file's), says it is ready, and once the marker exists waits for the
// process that holds the manifest open to read 64 MiB of it by ReadFile, or
// to touch 1,024 pages more (a mapped view's pages, at 4 to 64 KiB a fault),
// then cuts the file to 1 MiB.
constexpr char kCutter[] = R"py(import os, sys, time
ready, marker, manifest = sys.argv[1:4]
block = b"".join(b"ws/f%d %s\n" % (i, b"x" * 50) for i in range(16384))
with open(manifest, "wb") as out:
    for _ in range((1 << 30) // len(block)):
        out.write(block)
    out.write(b"ws/pkg/main.py C:\\found\n")
# By inode: a launcher run in a Debian root holds the file through a bind
# mount, whose path the host names otherwise.
target = os.stat(manifest)
open(ready, "w").close()
deadline = time.monotonic() + 60
def holder():
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if open("/proc/%s/comm" % pid).read().startswith("wineserver"):
                continue
            for fd in os.listdir("/proc/%s/fd" % pid):
                held = os.stat("/proc/%s/fd/%s" % (pid, fd))
                if (held.st_dev, held.st_ino) == (target.st_dev, target.st_ino):
                    return pid
        except OSError:
            pass
def progress(pid):
    io = dict(line.split(": ") for line in open("/proc/%s/io" % pid).read().splitlines())
    faults = int(open("/proc/%s/stat" % pid).read().rsplit(")", 1)[1].split()[7])
    return int(io["rchar"]), faults
while not os.path.exists(marker):
    if time.monotonic() > deadline:
        sys.exit("the launcher never named its runfiles directory")
pid = None
while pid is None:
    pid = holder()
    if time.monotonic() > deadline:
        sys.exit("no process opened the manifest")
read, faults = progress(pid)
while True:
    now_read, now_faults = progress(pid)
    if now_read - read >= 64 << 20 or now_faults - faults >= 1024:
        break
    if time.monotonic() > deadline:
        sys.exit("the launcher read nothing")
os.truncate(manifest, 1 << 20)
)py";

class BridgeManifestCutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::optional<BridgeEndpoint> found = FindBridgeEndpoint();
    if (!found) GTEST_SKIP() << kNoServiceReason;
    endpoint = *found;
    InstallBridgeClient(dir / L"tools\\host\\python.exe");
    InstallFake(dir / L"tools\\python.exe");
    StampLauncher(exe, {{"binary_type", "Python"},
                        {"workspace_name", "ws"},
                        {"symlink_runfiles_enabled", "0"},
                        {"python_bin_path", Utf8(dir / L"tools\\python.exe")},
                        {"python_file_short_path", "pkg/main.py"}});
  }

  BridgeEndpoint endpoint;
  HostDir dir;
  const std::wstring exe = dir / L"app.exe";
};

TEST_F(BridgeManifestCutTest, AManifestCutShortOnTheHostWhileReadIsAReadError) {
  const std::wstring manifest = dir / L"app.exe.runfiles\\MANIFEST";
  const std::wstring ready = dir / L"ready";
  const std::wstring marker = dir / L"cut-now";
  WriteFileBytes(dir / L"cutter.py", kCutter);
  zorvu::testing::MakeDirs(dir / L"app.exe.runfiles");
  ProcessOptions host;
  host.env = EndpointEnv(endpoint);
  ProcessResult cut;
  std::atomic<bool> cutter_ended{false};
  std::thread cutter([&] {
    cut = RunProcess(CommandLineOf({dir / L"tools\\host\\python.exe", dir / L"cutter.py", ready,
                                    marker, manifest}),
                     host);
    cutter_ended = true;
  });
  while (!PathExists(ready) && !cutter_ended) Sleep(5);

  ProcessOptions options;
  options.env = {{L"ZORVU_LAUNCHER_DEBUG", L"1"},
                 {L"FAKE_RECORD_DIR", dir.path()},
                 {L"RUNFILES_DIR", std::nullopt},
                 {L"RUNFILES_MANIFEST_FILE", std::nullopt}};
  // Right before the launcher opens its manifest, it names its runfiles
  // directory.
  bool marked = false;
  const ProcessResult r = RunProcess(CommandLineOf({exe}), options, [&](const std::string& err) {
    if (marked || err.find("zorvu-launcher: runfiles directory: ") == std::string::npos) {
      return;
    }
    marked = true;
    WriteFileBytes(marker, "");
  });
  if (!marked) WriteFileBytes(marker, "");
  cutter.join();
  ASSERT_EQ(cut.exit_code, 0u) << cut.err;
  ASSERT_TRUE(marked) << r.err;

  const std::string name = Utf8(ReplaceAll(exe, L"\\", L"/")) + ".runfiles/MANIFEST";
  const size_t at = r.err.find("LAUNCHER ERROR: ");
  EXPECT_EQ(at == std::string::npos ? r.err : r.err.substr(at),
            "LAUNCHER ERROR: Couldn't read MANIFEST file: " + name + "\r\n");
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_TRUE(zorvu::testing::ReadFakeRecords(dir.path(), L"python").empty());
}

}  // namespace
}  // namespace zorvu::bridge::testing
