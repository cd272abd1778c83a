// Stamp, then sign, as a release build does. The host's osslsigncode and
// openssl sign with a certificate made for the test (no time stamp, so no
// network) and verify against it; Wine starts Linux programs detached, so
// they run through the interpreter bridge's bash. Wine does not check
// signatures: Windows' own trust decision is the one thing not shown here.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "launcher/rules/launch_data_format.h"
#include "tests/bridge/bridge_endpoint.h"
#include "tests/support/test_support.h"
#include "zorvu/version.h"

namespace zorvu::testing {
namespace {

using bridge::testing::BridgeEndpoint;
using bridge::testing::EndpointEnv;
using bridge::testing::FindBridgeEndpoint;
using bridge::testing::InstallBridgeClient;
using bridge::testing::kNoServiceReason;

// Takes launchers through stamping, signing, verifying and starting, and judges the steps by exit
// codes, exact messages and the argument list a fake interpreter records. Signing and verifying
// run on the host through the bridge's bash; stamp.exe and the launchers are started directly. The
// fixture makes one key and certificate per test and skips the test where the bridge or the host's
// tools are missing. Besides the plain order of stamp then sign, the cases cover stripping a
// signature, data that is unaligned or appended after signing, and certificate table entries that
// do not fit the file.
const std::string kSignedHint =
    "LAUNCHER ERROR: The binary is signed; its launch data may not be 8-byte aligned: stamp it "
    "with the stamp tool, then sign it\r\n";

// Keeps the records' order, which --print shows again. {"binary_type", "Bash"} becomes the two
// arguments --record and binary_type=Bash.
std::vector<std::wstring> StampArgs(const LaunchRecords& records) {
  std::vector<std::wstring> args;
  for (const auto& [key, value] : records) {
    args.push_back(L"--record");
    args.push_back(Wide(key + "=" + value));
  }
  return args;
}

// The helpers share the paths below and the certificate made in SetUp. Stamp, Host and Launch
// return the result unjudged, so a test can expect a failure; Sign and StampNew fail the test
// themselves.
class SignedLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::optional<BridgeEndpoint> found = FindBridgeEndpoint();
    // GTEST_SKIP returns from SetUp and the test body does not run. The endpoint and the bash
    // client must both be in place before the first call of Host.
    if (!found) GTEST_SKIP() << kNoServiceReason;
    endpoint = *found;
    InstallBridgeClient(host_bash);
    if (Host(L"command -v osslsigncode && command -v openssl").exit_code != 0) {
      GTEST_SKIP() << "osslsigncode or openssl is not installed on the host (scripts/setup "
                      "installs both)";
    }
    // The certificate is self-signed, so Verify can name the same file as its authority. With
    // -nodes the key is not encrypted, and signing never stops to ask for a password.
    ProcessResult made = Host(
        L"openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=zorvu test signer' "
        L"-keyout \"$1\" -out \"$2\"",
        {key, cert});
    ASSERT_EQ(made.exit_code, 0u) << made.err;
    MakeDirs(records);
  }

  // A bash script on the host; Windows paths among args reach it as host paths.
  ProcessResult Host(const std::wstring& script, const std::vector<std::wstring>& args = {}) {
    // After -c and the script, bash takes the next argument as $0. The literal "bash" fills that
    // place, so args start at $1: with {key, cert}, "$1" is the key and "$2" the certificate.
    std::vector<std::wstring> argv = {host_bash, L"-c", script, L"bash"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(CommandLineOf(argv), ProcessOptions{EndpointEnv(endpoint), L"", ""});
  }

  // Returns void because ASSERT_EQ can be used only in such a function. It leaves this helper
  // alone, not the calling test.
  void Sign(const std::wstring& in, const std::wstring& out) {
    ProcessResult r = Host(L"osslsigncode sign -certs \"$1\" -key \"$2\" -in \"$3\" -out \"$4\"",
                           {cert, key, in, out});
    ASSERT_EQ(r.exit_code, 0u) << r.out << r.err;
  }

  // Zero means the signature verifies against the test's certificate. Other codes are not told
  // apart: a file without a signature and one with a broken signature both count as not verified.
  uint32_t Verify(const std::wstring& file) {
    return Host(L"osslsigncode verify -CAfile \"$1\" -in \"$2\"", {cert, file}).exit_code;
  }

  ProcessResult Stamp(const std::vector<std::wstring>& args) {
    std::vector<std::wstring> argv = {BuiltProgram(L"stamp.exe")};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(CommandLineOf(argv));
  }

  // Stamps launcher.exe with stamp.exe as out.
  void StampNew(const std::wstring& out, const LaunchRecords& data) {
    std::vector<std::wstring> args = {L"--launcher", BuiltProgram(L"launcher.exe"), L"--output",
                                      out};
    for (const std::wstring& arg : StampArgs(data)) args.push_back(arg);
    ProcessResult r = Stamp(args);
    ASSERT_EQ(r.exit_code, 0u) << r.err;
  }

  ProcessResult Launch(const std::wstring& exe, const std::vector<std::wstring>& args = {}) {
    ProcessOptions options;
    // The expected paths are built from the started program's name plus .runfiles, so runfiles
    // variables of the surrounding environment must not steer the launcher elsewhere. The exit
    // code 0x2A is the fake interpreter's; seeing it come back shows that the launcher passed it
    // on.
    options.env = {{L"FAKE_RECORD_DIR", records},
                   {L"FAKE_EXIT_CODE", L"0x2A"},
                   {L"RUNFILES_DIR", std::nullopt},
                   {L"RUNFILES_MANIFEST_FILE", std::nullopt},
                   {L"RUNFILES_MANIFEST_ONLY", std::nullopt},
                   {L"JAVA_RUNFILES", std::nullopt}};
    std::vector<std::wstring> argv = {exe};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(CommandLineOf(argv), options);
  }

  LaunchRecords Bash(const std::string& script) {
    return {{"binary_type", "Bash"},
            {"workspace_name", "ws"},
            {"symlink_runfiles_enabled", "0"},
            {"bash_bin_path", Utf8(fake)},
            {"bash_file_rlocationpath", "ws/bin/" + script}};
  }
  // What bash gets from dir\<exe> for the script and the argument "a b".
  std::vector<std::wstring> BashArgv(const std::wstring& script,
                                     const std::wstring& exe = L"tool.exe") {
    // The script becomes $0 and "a b" the one element of $@. The directory is expected in lower
    // case, with a backslash before the program's name and forward slashes after .runfiles: for
    // new.sh the path ends in \tool.exe.runfiles/ws/bin/new.sh. The runfiles directory is named
    // after the started file, hence the exe parameter.
    return {fake, L"-c", L"\"$0\" \"$@\"",
            AsciiLower(dir.path()) + L"\\" + exe + L".runfiles/ws/bin/" + script, L"a b"};
  }

  // Must stay the first member: members are initialized in the order of declaration, and the paths
  // below are built from it.
  TempDir dir;
  BridgeEndpoint endpoint;
  const std::wstring host_bash = dir / L"host\\bash.exe";
  const std::wstring key = dir / L"key.pem";
  const std::wstring cert = dir / L"cert.pem";
  const std::wstring records = dir / L"records";
  const std::wstring fake = dir / L"fake\\interpreter.exe";
  const std::wstring stamped = dir / L"stamped.exe";
  const std::wstring tool = dir / L"tool.exe";
};

struct TargetCase {
  const char* name;
  LaunchRecords records;           // "{fake}" stands for the interpreter's path
  std::vector<std::wstring> argv;  // "{fake}" as above, "{runfiles}" the runfiles directory
};

// gtest finds this by argument-dependent lookup and shows the case's name in place of the struct's
// raw bytes.
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

// The last two arguments of each case, "a b" and an empty one, would be split or lost by wrong
// quoting. In the Java case the class path gains a closing semicolon, the JVM flag stands before
// the start class, and jar_bin_path leaves no trace in the command line.
const TargetCase kTargets[] = {
    {"Bash",
     {{"binary_type", "Bash"},
      {"workspace_name", "ws"},
      {"symlink_runfiles_enabled", "0"},
      {"bash_bin_path", "{fake}"},
      {"bash_file_rlocationpath", "ws/bin/tool.sh"}},
     {L"{fake}", L"-c", L"\"$0\" \"$@\"", L"{runfiles}/ws/bin/tool.sh", L"a b", L""}},
    {"Python",
     {{"binary_type", "Python"},
      {"workspace_name", "main_ws"},
      {"symlink_runfiles_enabled", "0"},
      {"python_bin_path", "{fake}"},
      {"python_file_short_path", "pkg/main.py"}},
     {L"{fake}", L"{runfiles}/main_ws/pkg/main.py", L"a b", L""}},
    {"Java",
     {{"binary_type", "Java"},
      {"workspace_name", "ws"},
      {"symlink_runfiles_enabled", "0"},
      {"java_bin_path", "{fake}"},
      {"jar_bin_path", "{fake}"},
      {"java_start_class", "com.example.Main"},
      {"classpath", "C:\\lib\\a.jar;C:\\lib\\b.jar"},
      {"jvm_flags", "-Xmx64m"}},
     {L"{fake}", L"-classpath", L"C:\\lib\\a.jar;C:\\lib\\b.jar;", L"-Xmx64m", L"com.example.Main",
      L"a b", L""}},
};

class SignedTargetTest : public SignedLaunchTest,
                         public ::testing::WithParamInterface<TargetCase> {};

// The user's road: stamp, sign, verify, start; the interpreter gets the
// same command line as from an unsigned launcher, and its exit code comes back.
TEST_P(SignedTargetTest, VerifiesAndLaunches) {
  LaunchRecords data;
  for (const auto& [k, v] : GetParam().records) {
    // The table is built before any test has its directory, so the interpreter's path is filled in
    // here. A record's value is replaced only when it is the placeholder as a whole; the expected
    // arguments below are searched for it.
    data.emplace_back(k, v == "{fake}" ? Utf8(fake) : v);
  }
  InstallFake(fake);
  StampNew(stamped, data);
  // The signer's table then follows the trailer directly.
  EXPECT_EQ(ReadFileBytes(stamped).size() % 8, 0u);
  // The signed copy is the one started, so its name, tool.exe, decides the runfiles directory
  // expected below.
  Sign(stamped, tool);
  EXPECT_EQ(Verify(tool), 0u);

  ProcessResult r = Launch(tool, {L"a b", L""});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0x2Au);
  std::vector<std::wstring> expected;
  for (const std::wstring& arg : GetParam().argv) {
    expected.push_back(ReplaceAll(ReplaceAll(arg, L"{fake}", fake), L"{runfiles}",
                                  AsciiLower(dir.path()) + L"\\tool.exe.runfiles"));
  }
  EXPECT_EQ(ReadFakeRecord(records, L"interpreter").argv, expected);
}

INSTANTIATE_TEST_SUITE_P(Targets, SignedTargetTest, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SignedLaunchTest, StampRefusesASignedLauncherAndStripsItWhenAsked) {
  InstallFake(fake);
  StampNew(stamped, Bash("old.sh"));
  Sign(stamped, tool);
  // Kept to show that the refused run leaves its input as it was.
  const std::string signed_bytes = ReadFileBytes(tool);

  const std::wstring again = dir / L"again.exe";
  std::vector<std::wstring> restamp = {L"--launcher", tool, L"--output", again, L"--replace"};
  for (const std::wstring& arg : StampArgs(Bash("again.sh"))) restamp.push_back(arg);
  // --replace alone does not lift the refusal; the signature has to be given up by name with
  // --strip-signature.
  ProcessResult refused = Stamp(restamp);
  EXPECT_EQ(refused.exit_code, 1u);
  EXPECT_EQ(refused.err, "stamp: " + Utf8(tool) +
                             " is signed: its signature would not cover new launch data; give "
                             "--strip-signature to remove the signature, then sign the stamped "
                             "file again\r\n");
  EXPECT_FALSE(PathExists(again));
  EXPECT_EQ(ReadFileBytes(tool), signed_bytes);

  // Reading a signed file is allowed. The remark about the signature goes to standard error, so
  // standard output holds just the version and the records.
  ProcessResult printed = Stamp({L"--print", tool});
  EXPECT_EQ(printed.exit_code, 0u);
  EXPECT_EQ(printed.out, "# launcher version " ZORVU_VERSION
                         "\nbinary_type=Bash\nworkspace_name=ws\nsymlink_runfiles_enabled=0\n"
                         "bash_bin_path=" +
                             Utf8(fake) + "\nbash_file_rlocationpath=ws/bin/old.sh\n");
  EXPECT_EQ(printed.err, "stamp: " + Utf8(tool) +
                             " is signed; its launch data lies before the signature's "
                             "certificate table\r\n");

  // In place: the signature goes, new data comes, and signing again holds.
  std::vector<std::wstring> args = {L"--launcher",        tool,        L"--output", tool,
                                    L"--strip-signature", L"--replace"};
  for (const std::wstring& arg : StampArgs(Bash("new.sh"))) args.push_back(arg);
  ProcessResult stripped = Stamp(args);
  ASSERT_EQ(stripped.exit_code, 0u) << stripped.err;
  EXPECT_NE(Verify(tool), 0u);
  ProcessResult r = Launch(tool, {L"a b"});
  EXPECT_EQ(r.exit_code, 0x2Au) << r.err;
  // The launches of this test record into the same directory, so the newest record is taken; here
  // it must name new.sh, not old.sh.
  EXPECT_EQ(ReadFakeRecords(records, L"interpreter").back().argv, BashArgv(L"new.sh"));

  const std::wstring resigned = dir / L"resigned.exe";
  Sign(tool, resigned);
  EXPECT_EQ(Verify(resigned), 0u);
  r = Launch(resigned, {L"a b"});
  EXPECT_EQ(r.exit_code, 0x2Au) << r.err;
  EXPECT_EQ(ReadFakeRecords(records, L"interpreter").back().argv,
            BashArgv(L"new.sh", L"resigned.exe"));
}

// Another writer's block without the padding: the signer's zeros come
// between its trailer and the table, and the launcher says what to do.
TEST_F(SignedLaunchTest, UnalignedDataThenSignedIsRefusedWithTheWorkflow) {
  // The text is 16 characters and its zero, 17 bytes or 0x11, followed by that length as an 8-byte
  // little-endian trailer: 25 in all. The size is passed because the literal holds zeros. As 25 %
  // 8 is 1, signing adds seven zeros; the eight bytes before the table are then the trailer's last
  // zero and those seven, which read as no data.
  StampLauncherRaw(stamped, std::string("binary_type=Bash\0\x11\0\0\0\0\0\0\0", 25));
  ASSERT_EQ(ReadFileBytes(stamped).size() % 8, 1u);
  Sign(stamped, tool);
  EXPECT_EQ(Verify(tool), 0u);
  ProcessResult r = Launch(tool);
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_EQ(r.err, "LAUNCHER ERROR: No data appended, cannot launch anything!\r\n" + kSignedHint +
                       "LAUNCHER ERROR: Failed to parse launch info.\r\n");
}

// Signing the bare launcher and then appending data (which Windows takes
// for tampering): the data ends the file, and is read from there.
TEST_F(SignedLaunchTest, DataAppendedAfterSigningIsReadFromTheEnd) {
  InstallFake(fake);
  Sign(BuiltProgram(L"launcher.exe"), stamped);
  std::vector<launch_data::Record> block;
  for (const auto& [k, v] : Bash("late.sh")) block.push_back({k, v});
  // The block goes behind the certificate table, so the file's last bytes are its trailer.
  WriteFileBytes(tool, ReadFileBytes(stamped) + launch_data::EncodeBlock(block));
  ProcessResult r = Launch(tool, {L"a b"});
  EXPECT_EQ(r.exit_code, 0x2Au) << r.err;
  EXPECT_EQ(ReadFakeRecord(records, L"interpreter").argv, BashArgv(L"late.sh"));
}

// The real launcher with a security entry set by hand: entries that do not
// fit the file end the run before any data is read.
TEST(SignedLauncherEntry, AnEntryThatDoesNotFitEndsTheRun) {
  TempDir dir;
  // Here the block is aligned: 17 bytes of record and 7 of padding make 24, the 0x18 in the
  // trailer. The data itself is therefore in order, and the entry alone can end the run.
  const std::string stamped_bytes = ReadFileBytes(BuiltProgram(L"launcher.exe")) +
                                    std::string("binary_type=Bash\0", 17) + std::string(7, '\0') +
                                    std::string("\x18\0\0\0\0\0\0\0", 8);
  // The offset of the PE header, from its two low bytes; this holds while the header lies below 64
  // KiB.
  const uint32_t lfanew = static_cast<unsigned char>(stamped_bytes[0x3C]) |
                          static_cast<unsigned char>(stamped_bytes[0x3D]) << 8;
  // 24 is the 4-byte signature plus the 20-byte file header. In PE32+ the directories start 112
  // bytes into the optional header, 8 bytes each, so number 4 is at 112 + 32 = 144.
  const size_t entry = lfanew + 24 + 144;  // PE32+ data directory 4
  const uint32_t size = static_cast<uint32_t>(stamped_bytes.size());
  struct Case {
    const char* name;
    uint32_t offset;
    uint32_t table_size;
  };
  // This directory's address is a file offset. The first table would end at size - 8 + 16, 8 bytes
  // past the end; the second ends exactly with the file but starts among the headers, so a check
  // of the end alone would let it pass.
  const Case cases[] = {
      {"past the end", size - 8, 16},
      {"over the headers", 0x40, size - 0x40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = stamped_bytes;
    // Both fields are little-endian, offset first and size four bytes later: 0x40 is written as 40
    // 00 00 00. Each case patches a fresh copy, so none sees the other's entry.
    for (size_t i = 0; i < 4; ++i) {
      bytes[entry + i] = static_cast<char>((c.offset >> (8 * i)) & 0xFF);
      bytes[entry + 4 + i] = static_cast<char>((c.table_size >> (8 * i)) & 0xFF);
    }
    const std::wstring exe = dir / L"tool.exe";
    WriteFileBytes(exe, bytes);
    ProcessResult r = RunProcess(CommandLineOf({exe}));
    EXPECT_EQ(r.exit_code, 1u);
    EXPECT_EQ(r.err, "LAUNCHER ERROR: Invalid certificate table at offset " +
                         std::to_string(c.offset) + ", size " + std::to_string(c.table_size) +
                         ", in a binary of " + std::to_string(size) +
                         " bytes\r\nLAUNCHER ERROR: Failed to parse launch info.\r\n");
  }
}

}  // namespace
}  // namespace zorvu::testing
