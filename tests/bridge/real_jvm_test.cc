// A stamped JVM target runs the host's real java through the bridge, with a
// short classpath, with a classpath over the limit as Java 9+ (a flag file
// that java reads as @argfile) and as Java 8 (a classpath jar that the
// launcher writes itself, with no jar tool at hand, and the JVM loads
// classes through), its entries with blanks, non-ASCII letters and a
// directory. The host's unzip and the JDK's jar tool take that jar, and the
// same target gives the same jar bytes on every launch.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/bridge/bridge_endpoint.h"
#include "tests/bridge/host_dir.h"
#include "tests/support/test_support.h"

namespace zorvu::bridge::testing {
namespace {

using zorvu::testing::CommandLineOf;
using zorvu::testing::CopyFileOrFail;
using zorvu::testing::LaunchRecords;
using zorvu::testing::MakeDirs;
using zorvu::testing::ProcessOptions;
using zorvu::testing::ProcessResult;
using zorvu::testing::RunProcess;
using zorvu::testing::StampLauncher;
using zorvu::testing::Utf8;
using zorvu::testing::WriteFileBytes;

// Prints its arguments, each followed by NUL, then names the classes it
// reached through the classpath, copies its classpath (a classpath jar) to
// -Djar.copy when that is given, and exits with -Dexit.code.
constexpr char kHello[] =
    "public class Hello {\n"
    "  public static void main(String[] args) {\n"
    "    StringBuilder out = new StringBuilder();\n"
    "    for (String a : args) out.append(a).append('\\0');\n"
    "    out.append(Dep.NAME).append(' ').append(Extra.NAME).append('\\n');\n"
    "    System.out.print(out);\n"
    "    System.out.flush();\n"
    "    System.err.println(System.getenv(\"JAVA_RUNFILES\"));\n"
    "    String copy = System.getProperty(\"jar.copy\");\n"
    "    if (copy != null) {\n"
    "      try {\n"
    "        java.nio.file.Files.copy(java.nio.file.Paths.get(System.getProperty(\"java.class.path\")),\n"
    "                                 java.nio.file.Paths.get(copy));\n"
    "      } catch (java.io.IOException e) {\n"
    "        throw new RuntimeException(e);\n"
    "      }\n"
    "    }\n"
    "    System.exit(Integer.getInteger(\"exit.code\", 99));\n"
    "  }\n"
    "}\n";
constexpr char kDep[] = "public class Dep { static final String NAME = \"dep\"; }\n";
constexpr char kExtra[] = "public class Extra { static final String NAME = \"extra\"; }\n";

// Compiles the three classes with the host's JDK (through the bridge's bash)
// into build\hello.jar, build\dep.jar and build\Extra.class.
const char kBuild[] =
    "set -e; cd \"$1\"\n"
    "javac -encoding UTF-8 -d classes src/Hello.java src/Dep.java src/Extra.java\n"
    "jar cf hello.jar -C classes Hello.class\n"
    "jar cf dep.jar -C classes Dep.class\n";

const std::vector<std::wstring> kUserArguments = {
    L"plain",       L"a b",    L"",      L"\"quoted\"",
    L"back\\slash", L"a\\\"b", L"end\\", L"\u00e9 \u00fc \u65e5\u672c \U0001F600"};

struct JvmCase {
  const char* name;
  const char* java_version;  // nullptr: no such key
  int filler_entries;        // classpath directories that make it long
  const char* jvm_flags = "-Dexit.code=5\t-Dunused=1";
  const wchar_t* jvm_flags_variable = nullptr;   // JVM_FLAGS; nullptr: unset
  std::vector<std::wstring> wrapper_flags = {};  // before the user arguments
};

void PrintTo(const JvmCase& c, std::ostream* os) { *os << c.name; }

class RealJvmFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::optional<BridgeEndpoint> found = FindBridgeEndpoint();
    if (!found) GTEST_SKIP() << kNoServiceReason;
    endpoint = *found;
    // No jar.exe: the launcher makes its classpath jar without one.
    for (const wchar_t* tool : {L"bash.exe", L"java.exe"}) {
      InstallBridgeClient(dir / (std::wstring(L"tools\\") + tool));
    }
    WriteFileBytes(dir / L"build\\src\\Hello.java", kHello);
    WriteFileBytes(dir / L"build\\src\\Dep.java", kDep);
    WriteFileBytes(dir / L"build\\src\\Extra.java", kExtra);
    ProcessResult built =
        Run({dir / L"tools\\bash.exe", L"-c", Wide(kBuild), L"bash", dir / L"build"});
    ASSERT_EQ(built.exit_code, 0u) << built.err;
  }

  static std::wstring Wide(const char* text) { return zorvu::testing::Wide(text); }

  ProcessResult Run(const std::vector<std::wstring>& argv,
                    const wchar_t* jvm_flags_variable = nullptr) {
    ProcessOptions options;
    options.cwd = dir.path();
    options.env = EndpointEnv(endpoint);
    for (const wchar_t* name :
         {L"RUNFILES_DIR", L"RUNFILES_MANIFEST_FILE", L"RUNFILES_MANIFEST_ONLY", L"JAVA_RUNFILES",
          L"JVM_FLAGS", L"TEST_TMPDIR", L"ZORVU_BRIDGE_DEBUG"}) {
      options.env.emplace_back(name, std::nullopt);
    }
    if (jvm_flags_variable) options.env.emplace_back(L"JVM_FLAGS", jvm_flags_variable);
    return RunProcess(CommandLineOf(argv), options);
  }

  // bin\app.exe with its runfiles directory: two jars and a classes
  // directory with blanks and non-ASCII letters in their names, and as many
  // empty filler directories as asked for.
  std::wstring StampApp(const JvmCase& c) {
    const std::wstring ws = dir / L"bin\\app.exe.runfiles\\ws";
    CopyFileOrFail(dir / L"build\\hello.jar", ws + L"\\lib\\a b \u00e9.jar");
    CopyFileOrFail(dir / L"build\\dep.jar", ws + L"\\lib\\dep \u00fc\u20ac.jar");
    CopyFileOrFail(dir / L"build\\classes\\Extra.class", ws + L"\\classes dir \u00e9\\Extra.class");
    std::string classpath =
        "lib/a b \xc3\xa9.jar;lib/dep \xc3\xbc\xe2\x82\xac.jar;classes dir \xc3\xa9";
    for (int i = 0; i < c.filler_entries; ++i) {
      const std::string name = "filler/" + std::to_string(i) + std::string(120, 'f');
      MakeDirs(ws + L"\\" + zorvu::testing::Wide(name));
      classpath += ";" + name;
    }
    LaunchRecords records = {{"binary_type", "Java"},
                             {"workspace_name", "ws"},
                             {"symlink_runfiles_enabled", "1"},
                             {"java_bin_path", Utf8(dir / L"tools\\java.exe")},
                             {"jar_bin_path", Utf8(dir / L"tools\\jar.exe")},  // not there
                             {"java_start_class", "Hello"},
                             {"classpath", classpath},
                             {"jvm_flags", c.jvm_flags}};
    if (c.java_version != nullptr) records.emplace_back("java_version", c.java_version);
    StampLauncher(dir / L"bin\\app.exe", records);
    return dir / L"bin\\app.exe";
  }

  BridgeEndpoint endpoint;
  HostDir dir;
};

class BridgeRealJvmTest : public RealJvmFixture, public ::testing::WithParamInterface<JvmCase> {};

TEST_P(BridgeRealJvmTest, JavaLoadsEveryEntryAndItsCodeComesBack) {
  std::vector<std::wstring> argv = {StampApp(GetParam())};
  argv.insert(argv.end(), GetParam().wrapper_flags.begin(), GetParam().wrapper_flags.end());
  argv.insert(argv.end(), kUserArguments.begin(), kUserArguments.end());
  ProcessResult r = Run(argv, GetParam().jvm_flags_variable);
  std::string expected;
  for (const std::wstring& argument : kUserArguments) expected += Utf8(argument) + '\0';
  EXPECT_EQ(r.out, expected + "dep extra\n");
  EXPECT_EQ(r.err, dir.host("bin/app.exe.runfiles") + "\n");
  EXPECT_EQ(r.exit_code, 5u);
  // Flag file, classpath jar and junction directory are gone again.
  ProcessResult listing =
      Run({dir / L"tools\\bash.exe", L"-c", L"ls -A \"$1\"", L"bash", dir / L"bin"});
  EXPECT_EQ(listing.out, "app.exe\napp.exe.runfiles\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, BridgeRealJvmTest,
    ::testing::Values(JvmCase{"ShortClasspath", nullptr, 0},
                      // 50 entries of about 190 characters: over the limit of 7000.
                      JvmCase{"LongClasspathAsJava11FlagFile", "11", 50},
                      JvmCase{"LongClasspathAsJava8ClasspathJar", "8", 50},
                      JvmCase{"LongClasspathWithoutVersionClasspathJar", nullptr, 50},
                      // A real JVM takes an empty argument for its main class.
                      JvmCase{"EmptyFlagPiecesNeverReachJava",
                              nullptr,
                              0,
                              "\t-Dexit.code=5\t\t-Dunused=1\t",
                              L" -Dv1=1  -Dv2=2 ",
                              {L"--jvm_flag=", L"--jvm_flags=-Dw1=1  -Dw2=2"}}),
    [](const ::testing::TestParamInfo<JvmCase>& info) { return std::string(info.param.name); });

// The classpath jar of a Java 8 target with 50 long entries (about 140
// manifest lines), copied by java while it ran, once per launch.
TEST_F(RealJvmFixture, ClasspathJarIsTakenByUnzipAndJarAndTheSameEachLaunch) {
  const std::wstring app = StampApp(JvmCase{"", "8", 50});
  for (const char* copy : {"copy1.jar", "copy2.jar"}) {
    ProcessResult r = Run({app, L"--jvm_flag=-Djar.copy=" + Wide(dir.host(copy).c_str())});
    EXPECT_EQ(r.out, "dep extra\n");
    EXPECT_EQ(r.exit_code, 5u) << r.err;
  }
  const char kCheck[] =
      "cd \"$1\" && unzip -tq copy1.jar && jar tf copy1.jar &&\n"
      "unzip -p copy1.jar META-INF/MANIFEST.MF | grep -c '^ ' && cmp copy1.jar copy2.jar\n";
  ProcessResult check =
      Run({dir / L"tools\\bash.exe", L"-c", Wide(kCheck), L"bash", dir.path()});
  EXPECT_EQ(check.err, "");
  EXPECT_EQ(check.exit_code, 0u);
  const std::string listing =
      "No errors detected in compressed data of copy1.jar.\nMETA-INF/\nMETA-INF/MANIFEST.MF\n";
  ASSERT_EQ(check.out.substr(0, listing.size()), listing);
  EXPECT_GT(std::stoi(check.out.substr(listing.size())), 100);
}

}  // namespace
}  // namespace zorvu::bridge::testing
