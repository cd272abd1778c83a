// The bridge client against stand-in services: what it sends, how it relays
// an answer, and how it fails when the service is missing, refuses or breaks.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/bridge/bridge_endpoint.h"
#include "tests/bridge/fake_service.h"
#include "tests/support/test_support.h"
#include "tools/bridge/client.h"

namespace zorvu::bridge::testing {
namespace {

using zorvu::testing::CommandLineOf;
using zorvu::testing::EnvChanges;
using zorvu::testing::ProcessOptions;
using zorvu::testing::ProcessResult;
using zorvu::testing::RunProcess;
using zorvu::testing::TempDir;

// Run widens exactly 32 characters of this, so the length here and the 32 there must change
// together.
constexpr char kToken[] = "0123456789abcdef0123456789abcdef";

// Runs the client as a real child process with a controlled environment. A test starts its
// FakeService first, because Run needs the port, and afterwards compares what the service recorded
// with what the child printed and returned.
class BridgeClientTest : public ::testing::Test {
 protected:
  // Runs the client copied as `name` against a service on `port`.
  ProcessResult Run(const std::wstring& name, const std::vector<std::wstring>& arguments,
                    uint16_t port, EnvChanges env = {}) {
    // The file name matters: the client reports it to the service as the program, so a copy named
    // Python.EXE asks for "python".
    const std::wstring program = dir / name;
    InstallBridgeClient(program);
    std::vector<std::wstring> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ProcessOptions options;
    // The first test expects this directory to arrive as "/tmp".
    options.cwd = L"Z:\\tmp";
    // Defaults for each run. std::nullopt stands for a variable that the child must not have,
    // whatever the environment of the test itself holds.
    options.env = {{L"ZORVU_BRIDGE_PORT", std::to_wstring(port)},
                   {L"ZORVU_BRIDGE_TOKEN", std::wstring(kToken, kToken + 32)},
                   {L"ZORVU_BRIDGE_DEBUG", std::nullopt}};
    // The test's own entries go after the defaults, so that they override them. The tests for a
    // missing variable or a bad port replace a default this way.
    options.env.insert(options.env.end(), env.begin(), env.end());
    return RunProcess(CommandLineOf(argv), options);
  }

  TempDir dir;
};

TEST_F(BridgeClientTest, SendsWhatItReceivedAsHostText) {
  FakeService service(FakeService::AnswerAfter::kRequest, ExitFrame(0));
  ProcessResult result = Run(
      L"Python.EXE", {L"Z:\\tmp\\main.py", L"a b", L"", L"q\"uote\\", L"\u00e9"}, service.port(),
      {{L"RUNFILES_DIR", L"Z:\\tmp\\r.runfiles"},
       {L"RUNFILES_MANIFEST_ONLY", L"1"},
       {L"RUNFILES_MANIFEST_FILE", std::nullopt},
       {L"JAVA_RUNFILES", L"Z:/tmp/j;x"},
       {L"PATH", L"Z:\\tmp\\bin;Z:\\usr\\bin"},
       {L"NOT_BRIDGED", L"Z:\\tmp"}});
  EXPECT_EQ(result.exit_code, 0u) << result.err;
  const BridgeRequest& request = service.request();
  // The token travels twice, once with the drive query and once with the run request, and both
  // copies are checked.
  EXPECT_EQ(service.drive_token(), kToken);
  EXPECT_EQ(request.token, kToken);
  EXPECT_EQ(request.program, "python");
  EXPECT_EQ(request.cwd, "/tmp");
  using Kind = HostArgument::Kind;
  // Z: is the host's root here, so the script path loses its drive and its backslashes turn round.
  // The other arguments must survive command-line quoting unchanged: the space, the empty string,
  // the quote and the final backslash. The accented letter arrives as its two UTF-8 bytes.
  std::vector<HostArgument> arguments = {{Kind::kLiteral, "/tmp/main.py"},
                                         {Kind::kLiteral, "a b"},
                                         {Kind::kLiteral, ""},
                                         {Kind::kLiteral, "q\"uote\\"},
                                         {Kind::kLiteral, "\xc3\xa9"}};
  EXPECT_EQ(request.arguments, arguments);
  // Only PATH is treated as a list, its semicolon becoming a colon; the one in JAVA_RUNFILES stays
  // part of a single path. RUNFILES_MANIFEST_FILE has no value and NOT_BRIDGED is not passed on,
  // so neither appears. The comparison also fixes the order.
  std::vector<std::pair<std::string, std::string>> variables = {{"RUNFILES_DIR", "/tmp/r.runfiles"},
                                                                {"RUNFILES_MANIFEST_ONLY", "1"},
                                                                {"JAVA_RUNFILES", "/tmp/j;x"},
                                                                {"PATH", "/tmp/bin:/usr/bin"}};
  EXPECT_EQ(request.variables, variables);
}

TEST_F(BridgeClientTest, AsksForEveryDriveLinkAndUsesTheRealRoots) {
  FakeService service(FakeService::AnswerAfter::kRequest, ExitFrame(0));
  ProcessResult result = Run(L"bash.exe", {dir.path()}, service.port());
  EXPECT_EQ(result.exit_code, 0u) << result.err;
  // With an empty list the loop below would pass without checking anything.
  ASSERT_FALSE(service.drive_links().empty());
  for (const std::string& link : service.drive_links()) {
    // The link must end in "/dosdevices/", 12 characters, plus a letter and a colon, 14 in all.
    // For "/x/dosdevices/c:" the size is 16 and rfind gives 2.
    EXPECT_EQ(link.rfind("/dosdevices/"), link.size() - 14) << link;
    EXPECT_EQ(link.back(), ':') << link;
  }
  // The stand-in gave each link back as its root, so the path keeps it.
  ASSERT_EQ(service.request().arguments.size(), 1u);
  // This expects the temporary directory to be on drive C.
  EXPECT_NE(service.request().arguments[0].text.find("/dosdevices/c:/"), std::string::npos)
      << service.request().arguments[0].text;
}

TEST_F(BridgeClientTest, RelaysOutputAndTheWholeExitCode) {
  // The two streams are interleaved, and the empty 'o' frame must not end the output, since more
  // follows it.
  FakeService service(FakeService::AnswerAfter::kRequest,
                      Frame('o', "out 1\n") + Frame('e', "err\r\n") + Frame('o', "") +
                          Frame('o', std::string("\0\xff", 2)) + ExitFrame(0x12345678));
  ProcessResult result = Run(L"java.exe", {L"-version"}, service.port());
  // The explicit length of 8 keeps the NUL and the byte after it: 6 for "out 1\n" and 2 for the
  // binary frame.
  EXPECT_EQ(result.out, std::string("out 1\n\0\xff", 8));
  EXPECT_EQ(result.err, "err\r\n");
  // All four bytes of the code must come through; cut to its low byte it would be 0x78.
  EXPECT_EQ(result.exit_code, 0x12345678u);
}

// One row of the table: when the service answers, with which bytes, how it ends the connection,
// and the exact output and exit code the client must then give.
struct FailureCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  FakeService::AnswerAfter after;
  std::string answer;
  FakeService::Ending ending;
  std::string out;
  std::string err;
  uint32_t exit_code;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the
// struct's raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class BridgeClientFailureTest : public BridgeClientTest,
                                public ::testing::WithParamInterface<FailureCase> {};

TEST_P(BridgeClientFailureTest, SaysWhatWentWrong) {
  const FailureCase& c = GetParam();
  FakeService service(c.after, c.answer, c.ending);
  ProcessResult result = Run(L"bash.exe", {L"-c", L"exit 0"}, service.port());
  EXPECT_EQ(result.out, c.out);
  // The whole of stderr is compared, so an extra line from the client fails the row too.
  EXPECT_EQ(result.err, c.err);
  EXPECT_EQ(result.exit_code, c.exit_code);
}

using After = FakeService::AnswerAfter;
using Ending = FakeService::Ending;

// Rows with kDriveQuery break off before the program is requested, those with kRequest after. Two
// rows send the same 'd' frame of four zero bytes: after the request a drive answer is out of
// place, while after the query its count is wrong. Output received before a failure is still
// relayed, as "part" shows.
INSTANTIATE_TEST_SUITE_P(
    Table, BridgeClientFailureTest,
    ::testing::Values(
        FailureCase{"RefusedRun", After::kRequest, Frame('r', "refused: bad token"), Ending::kClose,
                    "", "bridge: refused: bad token\n", kExitRefused},
        FailureCase{"RefusedDriveQuery", After::kDriveQuery, Frame('r', "refused: bad token"),
                    Ending::kClose, "", "bridge: refused: bad token\n", kExitRefused},
        FailureCase{"ClosedBeforeTheDriveAnswer", After::kDriveQuery, "", Ending::kClose, "",
                    "bridge: the host service closed the connection before the program's exit "
                    "code came\n",
                    kExitConnectionFailed},
        FailureCase{"ClosedAfterSomeOutput", After::kRequest, Frame('o', "part"), Ending::kClose,
                    "part",
                    "bridge: the host service closed the connection before the program's exit "
                    "code came\n",
                    kExitConnectionFailed},
        FailureCase{"ResetConnection", After::kDriveQuery, "", Ending::kReset, "",
                    "bridge: the connection to the host service broke (error 10054)\n",
                    kExitConnectionFailed},
        FailureCase{"UnknownFrame", After::kRequest, Frame('z', ""), Ending::kClose, "",
                    "bridge: the host service sent a malformed answer\n", kExitConnectionFailed},
        FailureCase{"ShortExitCode", After::kRequest, Frame('x', "abc"), Ending::kClose, "",
                    "bridge: the host service sent a malformed answer\n", kExitConnectionFailed},
        FailureCase{"DriveAnswerDuringTheRun", After::kRequest, Frame('d', std::string(4, '\0')),
                    Ending::kClose, "", "bridge: the host service sent a malformed answer\n",
                    kExitConnectionFailed},
        FailureCase{"WrongDriveCount", After::kDriveQuery, Frame('d', std::string(4, '\0')),
                    Ending::kClose, "", "bridge: the host service sent a malformed answer\n",
                    kExitConnectionFailed}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(BridgeClientTest, WithoutPortAndTokenItSaysHowToRun) {
  for (const wchar_t* missing : {L"ZORVU_BRIDGE_PORT", L"ZORVU_BRIDGE_TOKEN"}) {
    // Port 1 is never contacted: the client has to stop at the missing variable. One variable is
    // removed at a time, and the message names both either way.
    ProcessResult result = Run(L"bash.exe", {}, 1, {{missing, std::nullopt}});
    EXPECT_EQ(result.err,
              "bridge: ZORVU_BRIDGE_PORT and ZORVU_BRIDGE_TOKEN are not set: run under "
              "scripts/with-bridge\n");
    EXPECT_EQ(result.exit_code, kExitSetupFailed);
  }
}

TEST_F(BridgeClientTest, RefusesAPortThatIsNoPortNumber) {
  // Just outside both ends of 1 to 65535, then a trailing letter, a sign and a number with six
  // digits.
  for (const wchar_t* port : {L"0", L"65536", L"80x", L"-1", L"123456"}) {
    ProcessResult result = Run(L"bash.exe", {}, 1, {{L"ZORVU_BRIDGE_PORT", port}});
    EXPECT_EQ(result.err, "bridge: ZORVU_BRIDGE_PORT is not a port number: \"" +
                              zorvu::testing::Utf8(port) + "\"\n");
    EXPECT_EQ(result.exit_code, kExitSetupFailed);
  }
}

TEST_F(BridgeClientTest, NoServiceOnThePort) {
  // The port is known only at run time, so the expected message is built from it.
  const uint16_t port = UnusedLoopbackPort();
  ProcessResult result = Run(L"bash.exe", {L"-c", L"exit 0"}, port);
  EXPECT_EQ(result.err, "bridge: cannot connect to the host service at 127.0.0.1:" +
                            std::to_string(port) + " (error 10061)\n");
  EXPECT_EQ(result.exit_code, kExitConnectionFailed);
}

}  // namespace
}  // namespace zorvu::bridge::testing
