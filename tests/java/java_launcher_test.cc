// The Java launcher as its users meet it: a stamped launcher, a recording fake
// java, and the exact arguments, output, exit codes and files.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "src/main/cpp/util/scoped_handle.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {
namespace {

using Args = std::vector<std::wstring>;

// What java receives when the base launch data is left alone. That data lists the two jars without
// a final semicolon; the launcher ends each entry with one, so the text is 2 x 13 = 26 characters,
// the length the explanation test expects.
constexpr wchar_t kClasspath[] = L"C:\\lib\\a.jar;C:\\lib\\b.jar;";
// Length of the id in temporary names such as stem-id-classpath.txt. The slicing and the path
// lengths worked out below depend on it.
constexpr size_t kRunIdLength = 10;

// Variables the launcher reads; none of the test's own may leak in.
const wchar_t* const kLauncherVariables[] = {L"JAVA_RUNFILES",
                                             L"JVM_FLAGS",
                                             L"TEST_TMPDIR",
                                             L"DEFAULT_JVM_DEBUG_PORT",
                                             L"DEFAULT_JVM_DEBUG_SUSPEND",
                                             L"PERSISTENT_TEST_RUNNER",
                                             L"RUNFILES_DIR",
                                             L"RUNFILES_MANIFEST_FILE",
                                             L"RUNFILES_MANIFEST_ONLY"};

// Accepts ASCII letters and digits alone, by explicit ranges, so the answer does not change with
// the locale as it could with iswalnum.
bool IsRunId(const std::wstring& id) {
  return id.size() == kRunIdLength && std::all_of(id.begin(), id.end(), [](wchar_t c) {
           return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9');
         });
}

// The run id in name, which is prefix + id + suffix; empty when it is not.
std::wstring RunIdIn(const std::wstring& name, const std::wstring& prefix,
                     const std::wstring& suffix) {
  // The length is checked first because compare and substr throw when their start lies past the
  // end. An exact length also keeps prefix and suffix from overlapping in a short name.
  if (name.size() != prefix.size() + kRunIdLength + suffix.size()) return L"";
  if (name.compare(0, prefix.size(), prefix) != 0) return L"";
  if (name.compare(prefix.size() + kRunIdLength, suffix.size(), suffix) != 0) return L"";
  std::wstring id = name.substr(prefix.size(), kRunIdLength);
  // An empty result can stand for "no match" because a real id has ten characters. Callers
  // therefore test empty() and need no separate flag.
  return IsRunId(id) ? id : L"";
}

// What a flag file holds for a classpath text.
std::string FlagFileBytes(const std::wstring& classpath) {
  // The expected bytes are one quoted line of UTF-8 with a CRLF end, so C:\lib\a.jar; becomes
  // "C:/lib/a.jar;" and the line end follows the closing quote.
  return "\"" + Utf8(ReplaceAll(classpath, L"\\", L"/")) + "\"\r\n";
}

// Base fixture: a temporary directory with a fake java, a directory for its records and a launcher
// in bin. A test calls Stamp to write the launcher with its launch data, then Run to start it,
// then reads the records or lists what was left behind. Stamp must come first, since it creates
// the program and sets own_path, from which Stem and many expected messages are built.
class JavaLauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the fake is installed here. The launcher is not stamped yet, so that each test can
    // choose its launch data first.
    InstallFake(java);
    MakeDirs(records_dir);
    MakeDirs(dir / L"tmp");
    // A plain file for the case where TEST_TMPDIR names something that is not a directory; the tmp
    // directory above is its valid counterpart.
    WriteFileBytes(dir / L"file.txt", "x");
    // A complete set of launch data with which a plain run succeeds. Tests state only their
    // differences from it, so a changed value here shifts the expectations of nearly the whole
    // suite.
    launch_data = {{"binary_type", "Java"},
                   {"workspace_name", "ws"},
                   {"symlink_runfiles_enabled", "0"},
                   {"java_bin_path", Utf8(java)},
                   {"jar_bin_path", Utf8(jar)},
                   {"java_start_class", "com.example.Main"},
                   {"classpath", "C:\\lib\\a.jar;C:\\lib\\b.jar"},
                   {"jvm_flags", ""}};
  }

  // Stamps the launcher with the base launch data, changed by set and erase.
  void Stamp(const LaunchRecords& set = {}, const std::vector<std::string>& erase = {}) {
    // Works on a copy, so a test that stamps several times starts from the base data each time and
    // no change carries over.
    std::map<std::string, std::string> data = launch_data;
    // A later pair for the same key replaces an earlier one, which lets tests append a case's
    // changes to their own defaults. Erasing comes after setting, so a key named in both ends up
    // absent.
    for (const auto& [key, value] : set) data[key] = value;
    for (const std::string& key : erase) data.erase(key);
    StampLauncher(launcher, LaunchRecords(data.begin(), data.end()));
    // Expected names are compared with this long form and not with launcher, which may be spelled
    // differently. A test that assigns a new launcher path must stamp again before it uses Stem.
    own_path = LongForm(launcher);
  }

  ProcessResult Run(const Args& args, const EnvChanges& env = {}) {
    ProcessOptions options;
    // A nullopt value removes the variable from the child's environment. The caller's values are
    // appended after these entries, so a test can still set JVM_FLAGS or JAVA_RUNFILES for its own
    // run.
    for (const wchar_t* name : kLauncherVariables) options.env.emplace_back(name, std::nullopt);
    options.env.emplace_back(L"FAKE_RECORD_DIR", records_dir);
    options.env.insert(options.env.end(), env.begin(), env.end());
    // The program's own path goes first, as argv[0]; args then holds just what a user would type
    // after it.
    Args argv = {launcher};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(CommandLineOf(argv), options);
  }

  // One record for each start of the fake java since records_dir was last emptied. An empty result
  // is how tests prove that java was not started.
  std::vector<FakeRecord> JavaRuns() { return ReadFakeRecords(records_dir, L"java"); }

  // The own path without ".exe", the stem of every temporary name.
  std::wstring Stem() const { return own_path.substr(0, own_path.size() - 4); }

  // What the launcher left in its directory besides itself.
  std::vector<std::wstring> LeftBeside() {
    // Looks in the fixture's bin directory whatever launcher says. Tests that put the launcher
    // elsewhere list that directory themselves, and a manifest or deploy jar written to bin by a
    // test would show up here too.
    std::vector<std::wstring> names = NamesIn(dir / L"bin");
    std::wstring self = launcher.substr(launcher.find_last_of(L'\\') + 1);
    names.erase(std::remove(names.begin(), names.end(), self), names.end());
    return names;
  }

  // Must stay the first member: the initializers below build paths from it, and members are
  // initialized in the order of their declaration.
  TempDir dir;
  // The blank and the non-ASCII letter bring argument quoting and UTF-8 conversion into every
  // launch that uses this path.
  std::wstring java = dir / L"jdk \u00e9\\bin\\java.exe";
  std::wstring jar = dir / L"jdk \u00e9\\bin\\jar.exe";  // named, and never there
  std::wstring launcher = dir / L"bin\\app.exe";
  std::wstring records_dir = dir / L"records";
  // Empty until Stamp runs.
  std::wstring own_path;
  std::map<std::string, std::string> launch_data;
};

// ---- The argument list ----

struct ArgumentsCase {
  // Becomes part of the test's name through the generator at the suite's instantiation, so it must
  // be unique in the table and hold only letters, digits or underscores.
  const char* name;
  Args args;          // after the launcher's own name; "<dir>" is the test directory
  EnvChanges env;     // "<dir>" as above
  LaunchRecords set;  // changes to the base launch data
  Args java_args;     // after java's own name; "<dir>" as above
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter. Without it
// a failure would print the raw bytes of the struct.
void PrintTo(const ArgumentsCase& c, std::ostream* os) { *os << c.name; }

class JavaArgumentsTest : public JavaLauncherTest,
                          public ::testing::WithParamInterface<ArgumentsCase> {
 protected:
  // The table is built before any test directory exists, so its paths hold the "<dir>" mark and
  // are completed here, once the fixture has its directory.
  std::wstring Expand(const std::wstring& text) { return ReplaceAll(text, L"<dir>", dir.path()); }
};

// Runs one row of the table: the marks are expanded in arguments, environment and expectation
// alike, then java's whole argument vector is compared. A missing, extra or reordered argument
// fails the test, as does any output from the launcher itself.
TEST_P(JavaArgumentsTest, JavaReceivesExactlyTheseArguments) {
  const ArgumentsCase& c = GetParam();
  Stamp(c.set);
  Args args;
  for (const std::wstring& arg : c.args) args.push_back(Expand(arg));
  EnvChanges env;
  for (const auto& [name, value] : c.env) {
    // A nullopt must stay a nullopt: a removed variable and one set to the empty string are
    // different environments.
    env.emplace_back(name, value ? std::optional<std::wstring>(Expand(*value)) : std::nullopt);
  }
  ProcessResult r = Run(args, env);
  EXPECT_EQ(r.exit_code, 0u) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
  FakeRecord record = ReadFakeRecord(records_dir, L"java");
  Args expected = {java};
  for (const std::wstring& arg : c.java_args) expected.push_back(Expand(arg));
  EXPECT_EQ(record.argv, expected);
  // These classpaths are far below the default limit, so no temporary file may remain beside the
  // launcher.
  EXPECT_EQ(LeftBeside(), std::vector<std::wstring>());
}

// Stops right after "suspend=", so that a case can add y or n and then its address, as in
// "y,address=8000".
const wchar_t kAgent[] = L"-agentlib:jdwp=transport=dt_socket,server=y,suspend=";

// Rows give the input and java's expected arguments. EverySourceInTheOrderOfTheTable fixes the
// order: classpath, debug agent, JVM_FLAGS, launch data flags, temporary directory, command line
// JVM flags, advice class, start class, user arguments. The order on the command line matters only
// among the JVM flags: there --main_advice comes first, yet its class lands just before the start
// class. The first argument that is not a wrapper flag ends their parsing; after it, only
// --wrapper_script_flag= still counts.
const ArgumentsCase kArgumentsCases[] = {
    {"NoFlags", {}, {}, {}, {L"-classpath", kClasspath, L"com.example.Main"}},
    {"UserArgumentsFollowTheStartClassUnchanged",
     {L"a b", L"", L"x\\\"y", L"--debug", L"--jvm_flag=-Xu", L"--print_javabin"},
     {},
     {},
     {L"-classpath", kClasspath, L"com.example.Main", L"a b", L"", L"x\\\"y", L"--debug",
      L"--jvm_flag=-Xu", L"--print_javabin"}},
    {"EverySourceInTheOrderOfTheTable",
     {L"--main_advice=com.example.Advice", L"--jvm_flags=-Xc2 -Xc3", L"--debug=8000",
      L"--jvm_flag=-Xc1", L"user"},
     {{L"JVM_FLAGS", L"-Xe1 -Xe2"}, {L"TEST_TMPDIR", L"<dir>\\tmp"}},
     {{"jvm_flags", "-Xd1\t-Xd2"}},
     {L"-classpath", kClasspath, std::wstring(kAgent) + L"y,address=8000", L"-Xe1", L"-Xe2",
      L"-Xd1", L"-Xd2", L"-Djava.io.tmpdir=<dir>\\tmp", L"-Xc2", L"-Xc3", L"-Xc1",
      L"com.example.Advice", L"com.example.Main", L"user"}},
    {"DebugWithoutPortUses5005",
     {L"--debug"},
     {},
     {},
     {L"-classpath", kClasspath, std::wstring(kAgent) + L"y,address=5005", L"com.example.Main"}},
    {"DebugPortSuspendAndQuietFromTheEnvironment",
     {L"--debug"},
     {{L"DEFAULT_JVM_DEBUG_PORT", L"localhost:9000"},
      {L"DEFAULT_JVM_DEBUG_SUSPEND", L"n"},
      {L"PERSISTENT_TEST_RUNNER", L"true"}},
     {},
     {L"-classpath", kClasspath, std::wstring(kAgent) + L"n,address=localhost:9000,quiet=y",
      L"com.example.Main"}},
    {"DebugAddressIsPassedAsGiven",
     {L"--debug=*:5005"},
     {{L"PERSISTENT_TEST_RUNNER", L"TRUE"}},
     {},
     {L"-classpath", kClasspath, std::wstring(kAgent) + L"y,address=*:5005", L"com.example.Main"}},
    {"LaterDebugFlagWins",
     {L"--debug=8000", L"--debug"},
     {},
     {},
     {L"-classpath", kClasspath, std::wstring(kAgent) + L"y,address=5005", L"com.example.Main"}},
    {"EmptyDebugValueAddsNoAgent",
     {L"--debug", L"--debug="},
     {},
     {},
     {L"-classpath", kClasspath, L"com.example.Main"}},
    // Empty pieces of a flag list never reach java: it would take "" for
    // its main class.
    {"JvmFlagsVariableSplitAtEachBlankWithoutEmptyPieces",
     {},
     {{L"JVM_FLAGS", L"-Xa  -Xb "}},
     {},
     {L"-classpath", kClasspath, L"-Xa", L"-Xb", L"com.example.Main"}},
    {"JvmFlagsVariableAppendedToWhileEmpty",
     {},
     {{L"JVM_FLAGS", L" -Xmx64m"}},
     {},
     {L"-classpath", kClasspath, L"-Xmx64m", L"com.example.Main"}},
    {"JvmFlagsVariableOfBlanksOnly",
     {},
     {{L"JVM_FLAGS", L"   "}},
     {},
     {L"-classpath", kClasspath, L"com.example.Main"}},
    {"LaunchDataFlagsSplitAtEachTabWithoutEmptyPieces",
     {},
     {},
     {{"jvm_flags", "\t-Xa b\t\t-Xc\t"}},
     {L"-classpath", kClasspath, L"-Xa b", L"-Xc", L"com.example.Main"}},
    {"LaunchDataFlagsOfTabsOnly",
     {},
     {},
     {{"jvm_flags", "\t\t"}},
     {L"-classpath", kClasspath, L"com.example.Main"}},
    {"TmpdirThatIsAFileIsLeftOut",
     {},
     {{L"TEST_TMPDIR", L"<dir>\\file.txt"}},
     {},
     {L"-classpath", kClasspath, L"com.example.Main"}},
    {"TmpdirThatIsMissingIsLeftOut",
     {},
     {{L"TEST_TMPDIR", L"<dir>\\missing"}},
     {},
     {L"-classpath", kClasspath, L"com.example.Main"}},
    {"JvmFlagsFlagDropsEmptyPieces",
     {L"--jvm_flags=-Xa  -Xb", L"--jvm_flags= -Xc", L"--jvm_flags=", L"--jvm_flags=\" \""},
     {},
     {},
     {L"-classpath", kClasspath, L"-Xa", L"-Xb", L"-Xc", L"com.example.Main"}},
    {"EmptyJvmFlagAddsNothing",
     {L"--jvm_flag=", L"--jvm_flag=\"\"", L"--jvm_flag=-Xa", L"user",
      L"--wrapper_script_flag=--jvm_flag="},
     {},
     {},
     {L"-classpath", kClasspath, L"-Xa", L"com.example.Main", L"user"}},
    {"QuotedValuesLoseOnePairOfQuotes",
     {L"--main_advice=\"Adv ice\"", L"--jvm_flag=\"", L"--jvm_flag=\"-Xq\""},
     {},
     {},
     {L"-classpath", kClasspath, L"\"", L"-Xq", L"Adv ice", L"com.example.Main"}},
    {"WrapperScriptFlagCountsAfterUserArguments",
     {L"user", L"--wrapper_script_flag=--jvm_flag=-Xw", L"more",
      L"--wrapper_script_flag=\"--main_advice=Adv\""},
     {},
     {},
     {L"-classpath", kClasspath, L"-Xw", L"Adv", L"com.example.Main", L"user", L"more"}},
    {"AlmostFlagsAreUserArguments",
     {L"--singlejar=yes", L"--debug"},
     {},
     {},
     {L"-classpath", kClasspath, L"com.example.Main", L"--singlejar=yes", L"--debug"}},
    {"ExactFlagWithMoreIsUserArgument",
     {L"--print_javabinx"},
     {},
     {},
     {L"-classpath", kClasspath, L"com.example.Main", L"--print_javabinx"}},
    {"PrefixWithoutEqualsIsUserArgument",
     {L"--jvm_flag"},
     {},
     {},
     {L"-classpath", kClasspath, L"com.example.Main", L"--jvm_flag"}},
    {"MainAdviceClasspathComesFirst",
     {L"--main_advice_classpath=C:\\adv\\x.jar;C:\\adv\\y.jar"},
     {},
     {},
     {L"-classpath", std::wstring(L"C:\\adv\\x.jar;C:\\adv\\y.jar;") + kClasspath,
      L"com.example.Main"}},
    {"EmptyClasspathGivesEmptyArgument",
     {},
     {},
     {{"classpath", ""}},
     {L"-classpath", L"", L"com.example.Main"}},
    {"StartClassDifferingInCaseFromPrintJavabin",
     {},
     {},
     {{"java_start_class", "--Print_javabin"}},
     {L"-classpath", kClasspath, L"--Print_javabin"}},
    {"JavaVersionNotConsultedForAShortClasspath",
     {},
     {},
     {{"java_version", "not a number"}},
     {L"-classpath", kClasspath, L"com.example.Main"}},
};

INSTANTIATE_TEST_SUITE_P(Table, JavaArgumentsTest, ::testing::ValuesIn(kArgumentsCases),
                         [](const ::testing::TestParamInfo<ArgumentsCase>& info) {
                           // GoogleTest would otherwise number the cases; with the name, a single
                           // row can be selected by a filter and is recognized in a failure.
                           return std::string(info.param.name);
                         });

TEST_F(JavaLauncherTest, RunfilesPathsResolveThroughTheManifest) {
  // java_bin_path already names its workspace; classpath entries do not.
  WriteFileBytes(dir / L"bin\\app.exe.runfiles_manifest", "jdk/bin/java.exe " + Utf8(java) +
                                                              "\nws/lib/a.jar C:\\real\\a.jar\n" +
                                                              "ws/adv/m.jar C:\\real dir\\m.jar\n");
  // The entry lib/a.jar is looked up as ws/lib/a.jar, with workspace_name put in front, while
  // jdk/bin/java.exe is looked up as it stands. A wrong prefix on either would miss its manifest
  // line.
  Stamp({{"java_bin_path", "jdk/bin/java.exe"}, {"classpath", "lib/a.jar"}});
  ProcessResult r = Run({L"--main_advice_classpath=adv/m.jar"});
  EXPECT_EQ(r.exit_code, 0u) << r.err;
  FakeRecord record = ReadFakeRecord(records_dir, L"java");
  // The target with a blank in it, C:\real dir\m.jar, arrives whole: a manifest line is split at
  // its first blank alone. The advice jar stands before the launch data's jar.
  EXPECT_EQ(record.argv, (Args{java, L"-classpath", L"C:\\real dir\\m.jar;C:\\real\\a.jar;",
                               L"com.example.Main"}));
}

// The manifest is scanned for the paths the launch will look up, told from
// the launch data and the arguments in advance: every way of naming one.
TEST_F(JavaLauncherTest, AdviceClasspathResolvesThroughTheManifestHoweverItIsGiven) {
  WriteFileBytes(dir / L"bin\\app.exe.runfiles_manifest",
                 "jdk/bin/java.exe " + Utf8(java) + "\nws/lib/a.jar C:\\real\\a.jar\n" +
                     "ws/adv/m.jar C:\\m.jar\nws/adv/n.jar C:\\n.jar\nws/adv/o.jar C:\\o.jar\n");
  // One stamp serves all cases, as they differ only in their arguments. The manifest has no line
  // for adv/missing.jar, so the last case would fail if that path were looked up.
  Stamp({{"java_bin_path", "jdk/bin/java.exe"}, {"classpath", "lib/a.jar"}});
  // classpath is the whole expected text after resolving, and user_args is what must follow the
  // start class.
  struct Case {
    Args args;
    std::wstring classpath;
    Args user_args;
  } cases[] = {
      {{L"--main_advice_classpath=adv/m.jar"}, L"C:\\m.jar;C:\\real\\a.jar;", {}},
      {{L"--main_advice_classpath=\"adv/m.jar;adv/n.jar\""},
       L"C:\\m.jar;C:\\n.jar;C:\\real\\a.jar;",
       {}},
      {{L"user", L"--wrapper_script_flag=--main_advice_classpath=adv/n.jar"},
       L"C:\\n.jar;C:\\real\\a.jar;",
       {L"user"}},
      {{L"--main_advice_classpath=adv/m.jar", L"--main_advice_classpath=adv/o.jar"},
       L"C:\\o.jar;C:\\real\\a.jar;",
       {}},
      // Not a flag once the Java program's arguments have begun: not looked up.
      {{L"user", L"--main_advice_classpath=adv/missing.jar"},
       L"C:\\real\\a.jar;",
       {L"user", L"--main_advice_classpath=adv/missing.jar"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.args.back()));
    // Empties the records between cases, so that the record read below belongs to this run and not
    // to an earlier one.
    RemoveTree(records_dir);
    MakeDirs(records_dir);
    ProcessResult r = Run(c.args);
    ASSERT_EQ(r.exit_code, 0u) << r.err;
    Args expected = {java, L"-classpath", c.classpath, L"com.example.Main"};
    expected.insert(expected.end(), c.user_args.begin(), c.user_args.end());
    EXPECT_EQ(ReadFakeRecord(records_dir, L"java").argv, expected);
  }
}

// A bad line, even after every line the launch needs, is reported before
// anything the launch itself would report.
TEST_F(JavaLauncherTest, ABadManifestLineComesBeforeEveryLaterFailure) {
  // Lists all that a successful launch needs, so the bad line that is added after it is the first
  // thing wrong with the manifest.
  const std::string good = "jdk/bin/java.exe " + Utf8(java) + "\nws/lib/a.jar C:\\real\\a.jar\n";
  // Each case brings a second mistake that would stop the launch with its own message, as the
  // neighbouring tests show. Seeing the manifest message instead proves which check runs first.
  struct Case {
    const char* name;
    Args args;
    LaunchRecords set;
    std::vector<std::string> erase;
  } cases[] = {
      {"invalid wrapper argument", {L"--wrapper_script_flag=--nonsense"}, {}, {}},
      {"missing start class", {}, {}, {"java_start_class"}},
      {"missing java path", {}, {}, {"java_bin_path"}},
      {"classpath entry not listed", {}, {{"classpath", "lib/a.jar;lib/missing.jar"}}, {}},
      {"bad classpath limit", {L"--classpath_limit=x"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LaunchRecords set = {{"java_bin_path", "jdk/bin/java.exe"}, {"classpath", "lib/a.jar"}};
    // Appended after the defaults, so a case's own classpath replaces lib/a.jar when Stamp fills
    // its map.
    set.insert(set.end(), c.set.begin(), c.set.end());
    Stamp(set, c.erase);
    // Two kinds of bad line: one without a blank, and an empty one. A well-formed line follows, so
    // the bad line is not simply the end of the file.
    for (const char* bad : {"no-blank\n", "\n"}) {
      WriteFileBytes(dir / L"bin\\app.exe.runfiles_manifest", good + bad + "ws/x y\n");
      ProcessResult r = Run(c.args);
      EXPECT_EQ(r.exit_code, 1u);
      // Drops the final newline, so "no-blank\n" is reported as "no-blank" and "\n" as an empty
      // text. Copying char by char into a wide string is correct here because the text is ASCII.
      EXPECT_EQ(r.err, LauncherError(L"Wrong MANIFEST format at line: " +
                                     std::wstring(bad, bad + std::strlen(bad) - 1)));
    }
  }
  EXPECT_TRUE(JavaRuns().empty());
}

TEST_F(JavaLauncherTest, AClasspathEntryMissingFromTheManifestIsReportedWhenResolved) {
  WriteFileBytes(dir / L"bin\\app.exe.runfiles_manifest",
                 "jdk/bin/java.exe " + Utf8(java) + "\nws/lib/a.jar C:\\real\\a.jar\n");
  Stamp({{"java_bin_path", "jdk/bin/java.exe"}, {"classpath", "lib/a.jar;lib/missing.jar"}});
  ProcessResult r = Run({});
  EXPECT_EQ(r.exit_code, 1u);
  // The message names the path with the workspace in front, as it was looked up, and the manifest
  // with forward slashes. The first entry is listed, so the failure belongs to the second alone.
  EXPECT_EQ(r.err, LauncherError(L"Rlocation failed on ws/lib/missing.jar, path doesn't exist in "
                                 L"MANIFEST file " +
                                 ReplaceAll(own_path, L"\\", L"/") + L".runfiles_manifest"));
  EXPECT_TRUE(JavaRuns().empty());
}

TEST_F(JavaLauncherTest, JavaRunfilesDefaultsToTheRunfilesBesideTheLauncher) {
  Stamp();
  ASSERT_EQ(Run({}).exit_code, 0u);
  // Run removes JAVA_RUNFILES by default, so the first launch sees none and this one sees the
  // given value, which must pass through unchanged.
  ASSERT_EQ(Run({}, {{L"JAVA_RUNFILES", L"C:\\given runfiles"}}).exit_code, 0u);
  std::vector<FakeRecord> runs = JavaRuns();
  ASSERT_EQ(runs.size(), 2u);
  // The default is the full own path, ".exe" included, with ".runfiles" added.
  EXPECT_EQ(runs[0].env[L"JAVA_RUNFILES"], own_path + L".runfiles");
  EXPECT_EQ(runs[1].env[L"JAVA_RUNFILES"], L"C:\\given runfiles");
}

TEST_F(JavaLauncherTest, ExitCodeOfJavaComesBackWhole) {
  Stamp();
  // A value with its top bit set shows that all 32 bits survive; cut to eight bits it would come
  // back as 5.
  ProcessResult r = Run({}, {{L"FAKE_EXIT_CODE_JAVA", L"0xC0000005"}});
  EXPECT_EQ(r.exit_code, 0xC0000005u);
  EXPECT_EQ(r.err, "");
}

TEST_F(JavaLauncherTest, SinglejarUsesTheDeployJarAsTheWholeClasspath) {
  // Without a classpath in the launch data the run still succeeds, so --singlejar does not need
  // that key.
  Stamp({}, {"classpath"});
  // The two bytes are enough: the test needs the file to exist, not to be a readable jar.
  WriteFileBytes(dir / L"bin\\app_deploy.jar", "PK");
  ProcessResult r = Run({L"--singlejar", L"--main_advice_classpath=C:\\adv.jar"});
  EXPECT_EQ(r.exit_code, 0u) << r.err;
  FakeRecord record = ReadFakeRecord(records_dir, L"java");
  // The advice classpath is left out as well; the deploy jar and its semicolon are the whole text.
  EXPECT_EQ(record.argv,
            (Args{java, L"-classpath", Stem() + L"_deploy.jar;", L"com.example.Main"}));
}

// The launch data still holds a usable classpath here, and the launcher must stop all the same and
// not fall back to it.
TEST_F(JavaLauncherTest, SinglejarWithoutDeployJarStops) {
  Stamp();
  ProcessResult r = Run({L"--singlejar"});
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_EQ(r.err, LauncherError(L"Option --singlejar was passed, but " + Stem() +
                                 L"_deploy.jar does not exist.\n"
                                 L"  (You may need to build it explicitly.)"));
  EXPECT_TRUE(JavaRuns().empty());
}

// The three values are refused for different reasons: an empty one, an exact flag with "=1" added,
// and a text that is no wrapper flag. A leading user argument shows that wrapper flags are checked
// behind it too.
TEST_F(JavaLauncherTest, InvalidWrapperArgumentStopsNamingTheWholeArgument) {
  Stamp();
  for (const std::wstring& argument : {std::wstring(L"--wrapper_script_flag="),
                                       std::wstring(L"--wrapper_script_flag=--singlejar=1"),
                                       std::wstring(L"--wrapper_script_flag=\"user arg\"")}) {
    ProcessResult r = Run({L"user", argument});
    EXPECT_EQ(r.exit_code, 1u) << Utf8(argument);
    // The argument is shown as it was passed, with its prefix and, in the third case, its quotes.
    EXPECT_EQ(r.err, LauncherError(L"invalid wrapper argument '" + argument + L"'"));
  }
  EXPECT_TRUE(JavaRuns().empty());
}

TEST_F(JavaLauncherTest, LongInvalidWrapperArgumentIsCut) {
  Stamp();
  // The prefix has 22 characters, so the whole argument has 3022. The message keeps the first
  // 1000, which are the prefix and 978 letters, and states the full length.
  const std::wstring argument = L"--wrapper_script_flag=" + std::wstring(3000, L'w');
  ProcessResult r = Run({argument});
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_EQ(r.err, LauncherError(L"invalid wrapper argument '" + argument.substr(0, 1000) +
                                 L"... (3022 characters)'"));
}

// ---- Print modes ----

struct PrintCase {
  const char* name;
  Args args;
  LaunchRecords set;
  // Keys taken out of the launch data, which shows that the mode works without them.
  std::vector<std::string> erase;
};

void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

class JavaPrintTest : public JavaLauncherTest, public ::testing::WithParamInterface<PrintCase> {};

// The classpath text is 3 + 8000 + 4 + 1 = 8008 characters, over the default limit of 7000. If
// print mode came after the shortening, that work would be done for nothing. The case named Flag
// erases the classpath altogether.
TEST_P(JavaPrintTest, PrintsTheJavaPathAndMakesNothing) {
  const PrintCase& c = GetParam();
  // A classpath far over its limit: print mode must return before shortening it.
  LaunchRecords set = {{"classpath", "C:\\" + std::string(8000, 'x') + ".jar"},
                       {"java_version", "11"}};
  // The case's changes go last so that they win over the two defaults above.
  set.insert(set.end(), c.set.begin(), c.set.end());
  Stamp(set, c.erase);
  ProcessResult r = Run(c.args);
  EXPECT_EQ(r.exit_code, 0u);
  EXPECT_EQ(r.out, Utf8(java) + "\r\n");
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(JavaRuns().empty());
  EXPECT_EQ(LeftBeside(), std::vector<std::wstring>());
}

// Print mode is reached by the flag, by the flag inside --wrapper_script_flag=, or by a start
// class of exactly that text. The match is case-sensitive: the argument table has
// "--Print_javabin" as an ordinary start class.
const PrintCase kPrintCases[] = {
    {"Flag", {L"--print_javabin"}, {}, {"java_start_class", "classpath", "jvm_flags"}},
    {"FlagThroughWrapperScriptFlag",
     {L"user", L"--wrapper_script_flag=--print_javabin"},
     {},
     {"java_start_class"}},
    {"StartClass", {L"user"}, {{"java_start_class", "--print_javabin"}}, {"jvm_flags"}},
};

INSTANTIATE_TEST_SUITE_P(Modes, JavaPrintTest, ::testing::ValuesIn(kPrintCases),
                         [](const ::testing::TestParamInfo<PrintCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(JavaLauncherTest, PrintJavabinStillNeedsTheJavaPath) {
  Stamp({}, {"java_bin_path"});
  ProcessResult r = Run({L"--print_javabin"});
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_EQ(r.out, "");
  // The message text has a line feed of its own at the end, which is part of what is compared.
  EXPECT_EQ(r.err, LauncherError(L"Cannot find key \"java_bin_path\" from launch data.\n"));
}

TEST_F(JavaLauncherTest, PrintLauncherCommandShowsTheFlagFileAndRemovesIt) {
  Stamp({{"java_version", "9"}});
  // The 26 characters of the classpath exceed the limit of 5, and version 9 selects the flag file
  // over the jar.
  ProcessResult r = Run({L"--classpath_limit=5", L"--print_launcher_command"});
  EXPECT_EQ(r.exit_code, 0u) << r.err;
  EXPECT_EQ(r.err, "");
  std::string prefix = Utf8(java) + "\r\n-classpath\r\n@" + Utf8(Stem()) + "-";
  // The printing flag itself appears after the start class: it is not taken as a wrapper flag but
  // stays among the user arguments.
  std::string suffix = "-classpath.txt\r\ncom.example.Main\r\n--print_launcher_command\r\n";
  // An assertion, because the slices below are meaningful only when the output has exactly this
  // length. The id in the middle differs from run to run, so the text around it is compared in two
  // parts.
  ASSERT_EQ(r.out.size(), prefix.size() + kRunIdLength + suffix.size()) << r.out;
  EXPECT_EQ(r.out.substr(0, prefix.size()), prefix);
  EXPECT_TRUE(IsRunId(Wide(r.out.substr(prefix.size(), kRunIdLength)))) << r.out;
  EXPECT_EQ(r.out.substr(prefix.size() + kRunIdLength), suffix);
  EXPECT_TRUE(JavaRuns().empty());
  EXPECT_EQ(LeftBeside(), std::vector<std::wstring>());
}

// The explanation of a JVM launch: the wrapper flags taken, the classpath
// against the limit, the flag file and its removal, all on standard error.
TEST_F(JavaLauncherTest, ExplainsTheClasspathAndItsFlagFile) {
  // Only the leading number counts, so 17.0.2 is reported as 17 below.
  Stamp({{"java_version", "17.0.2"}});
  ProcessResult r = Run({L"--classpath_limit=5", L"--wrapper_script_flag=--jvm_flag=-Dx", L"arg"},
                        {{L"ZORVU_LAUNCHER_DEBUG", L"1"}});
  EXPECT_EQ(r.exit_code, 0u) << r.err;
  EXPECT_EQ(r.out, "");
  // Both flags must appear next to each other, in command line order and as they were typed, with
  // the wrapper prefix kept.
  EXPECT_NE(
      r.err.find("zorvu-launcher: wrapper flag taken: --classpath_limit=5\r\n"
                 "zorvu-launcher: wrapper flag taken: --wrapper_script_flag=--jvm_flag=-Dx\r\n"),
      std::string::npos)
      << r.err;
  // Ends just before the id, which is then read from the output to build the file name that the
  // removal line must contain.
  const std::string flag_file =
      "zorvu-launcher: classpath: 26 characters, over the limit 5, "
      "java_version 17: flag file " +
      Utf8(Stem()) + "-";
  const size_t at = r.err.find(flag_file);
  ASSERT_NE(at, std::string::npos) << r.err;
  const std::string file =
      Utf8(Stem()) + "-" + r.err.substr(at + flag_file.size(), kRunIdLength) + "-classpath.txt";
  EXPECT_NE(r.err.find("zorvu-launcher: removed " + file + "\r\n"), std::string::npos) << r.err;
  ASSERT_EQ(JavaRuns().size(), 1u);
  // Index 2 matches argv[2], the flag file's argument. The fake recorded the content while it ran,
  // which is the only chance, as the file is gone once the launcher returns.
  EXPECT_EQ(JavaRuns()[0].files.at(2), FlagFileBytes(kClasspath));
  EXPECT_EQ(LeftBeside(), std::vector<std::wstring>());
}

// ---- Classpath length against the limit ----

enum class Shortening { kNone, kFlagFile, kJar };

struct LengthCase {
  const char* name;
  size_t length;  // of the classpath text, the final ';' included; 0 for none
  Args args;
  // No value leaves the key out of the launch data, while an empty string stamps it with an empty
  // value.
  std::optional<std::string> java_version;
  Shortening expected;
};

void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

class JavaClasspathLengthTest : public JavaLauncherTest,
                                public ::testing::WithParamInterface<LengthCase> {};

// Builds a classpath text of an exact length and checks in which form it reaches java. Whatever
// the form, nothing may remain beside the launcher afterwards.
TEST_P(JavaClasspathLengthTest, ShortensOnlyAboveTheLimit) {
  const LengthCase& c = GetParam();
  // One absolute entry, so that the classpath text is exactly entry + ";".
  std::wstring entry = c.length ? L"C:\\" + std::wstring(c.length - 4, L'x') : L"";
  std::wstring classpath = c.length ? entry + L";" : L"";
  ASSERT_EQ(classpath.size(), c.length);
  LaunchRecords set = {{"classpath", Utf8(entry)}};
  if (c.java_version) set.push_back({"java_version", *c.java_version});
  Stamp(set);
  ProcessResult r = Run(c.args);
  EXPECT_EQ(r.exit_code, 0u) << r.err;
  EXPECT_EQ(r.err, "");
  FakeRecord record = ReadFakeRecord(records_dir, L"java");
  // The program, -classpath, the classpath argument and the start class. Stopping here keeps the
  // access to argv[2] in range.
  ASSERT_EQ(record.argv.size(), 4u);
  const std::wstring& argument = record.argv[2];
  switch (c.expected) {
    case Shortening::kNone:
      EXPECT_EQ(argument, classpath);
      break;
    case Shortening::kFlagFile:
      // A flag file is passed with "@" in front, the java launcher's syntax for an argument file.
      // The jar below is passed as a plain path.
      EXPECT_FALSE(RunIdIn(argument, L"@" + Stem() + L"-", L"-classpath.txt").empty())
          << Utf8(argument);
      EXPECT_EQ(record.files[2], FlagFileBytes(classpath));
      break;
    case Shortening::kJar:
      EXPECT_FALSE(RunIdIn(argument, Stem() + L"-", L"-classpath.jar").empty()) << Utf8(argument);
      // A zip archive whose first entry is META-INF/.
      EXPECT_EQ(record.files[2].substr(0, 4), "PK\x03\x04");
      // In the zip format a local file header has 30 fixed bytes and the entry's name comes right
      // after them; "META-INF/" is 9 characters.
      EXPECT_EQ(record.files[2].substr(30, 9), "META-INF/");
      break;
  }
  EXPECT_EQ(LeftBeside(), std::vector<std::wstring>());
}

// Shortening needs a length strictly above the limit: 7000 stays and 7001 does not, and at limit 0
// an empty classpath still stays. Negative limits switch it off. Both numbers are read from their
// leading digits, so 50abc is 50, " +11.0.2" is 11 and 1.8 is 1. Versions from 9 on get a flag
// file; lower, empty or absent ones get a jar.
const LengthCase kLengthCases[] = {
    {"EqualToDefaultLimitUnchanged", 7000, {}, "9", Shortening::kNone},
    {"OneOverDefaultLimitShortened", 7001, {}, "9", Shortening::kFlagFile},
    {"EqualToGivenLimitUnchanged", 50, {L"--classpath_limit=50"}, "9", Shortening::kNone},
    {"EntryAsLongAsLimitShortenedForItsSemicolon",
     51,
     {L"--classpath_limit=50"},
     "9",
     Shortening::kFlagFile},
    {"LimitDigitsBeforeLetters", 51, {L"--classpath_limit=50abc"}, "9", Shortening::kFlagFile},
    {"LimitThroughWrapperScriptFlag",
     51,
     {L"--wrapper_script_flag=\"--classpath_limit=50\""},
     "9",
     Shortening::kFlagFile},
    {"LaterLimitWins",
     51,
     {L"--classpath_limit=50", L"--classpath_limit=51"},
     "9",
     Shortening::kNone},
    {"ZeroLimitShortensAnyClasspath", 5, {L"--classpath_limit=0"}, "9", Shortening::kFlagFile},
    {"ZeroLimitKeepsAnEmptyClasspath", 0, {L"--classpath_limit=0"}, "9", Shortening::kNone},
    {"NegativeLimitNeverShortens", 9000, {L"--classpath_limit=-1"}, "9", Shortening::kNone},
    {"MostNegativeLimitNeverShortens",
     9000,
     {L"--classpath_limit=-2147483648"},
     "9",
     Shortening::kNone},
    {"JavaVersion10UsesFlagFile", 51, {L"--classpath_limit=50"}, "10", Shortening::kFlagFile},
    {"JavaVersionWithBlanksAndTail",
     51,
     {L"--classpath_limit=50"},
     " +11.0.2",
     Shortening::kFlagFile},
    {"JavaVersion8UsesJar", 51, {L"--classpath_limit=50"}, "8", Shortening::kJar},
    {"JavaVersionAbsentUsesJar", 51, {L"--classpath_limit=50"}, std::nullopt, Shortening::kJar},
    {"JavaVersionEmptyUsesJar", 51, {L"--classpath_limit=50"}, "", Shortening::kJar},
    {"JavaVersionOneDotEightUsesJar", 51, {L"--classpath_limit=50"}, "1.8", Shortening::kJar},
};

INSTANTIATE_TEST_SUITE_P(Table, JavaClasspathLengthTest, ::testing::ValuesIn(kLengthCases),
                         [](const ::testing::TestParamInfo<LengthCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- The flag file ----

TEST_F(JavaLauncherTest, FlagFileHoldsTheClasspathInQuotesWithForwardSlashes) {
  // A hex escape takes in every hex digit that follows it. It ends properly here because "t" and
  // "." are not hex digits; a letter from a to f in their place would need a split literal.
  Stamp({{"classpath", "C:\\lib\\\xc3\xa9t\xc3\xa9.jar;C:\\lib dir\\b.jar;C:/c.jar"},
         {"java_version", "9"}});
  ProcessResult r = Run({L"--classpath_limit=1", L"--main_advice_classpath=C:\\adv\\\u4e2d.jar"});
  EXPECT_EQ(r.exit_code, 0u) << r.err;
  FakeRecord record = ReadFakeRecord(records_dir, L"java");
  ASSERT_EQ(record.argv.size(), 4u);
  // The complete content is compared, so a byte order mark would fail the test. Blanks stay as
  // they are inside the quotes, and the entry that already had forward slashes is unchanged.
  EXPECT_EQ(
      record.files[2],
      "\"C:/adv/\xe4\xb8\xad.jar;C:/lib/\xc3\xa9t\xc3\xa9.jar;C:/lib dir/b.jar;C:/c.jar;\"\r\n");
  std::wstring id = RunIdIn(record.argv[2], L"@" + Stem() + L"-", L"-classpath.txt");
  EXPECT_FALSE(id.empty()) << Utf8(record.argv[2]);
  // The first character is the "@", which is not part of the path.
  EXPECT_FALSE(PathExists(record.argv[2].substr(1)));
  EXPECT_EQ(LeftBeside(), std::vector<std::wstring>());
}

// The flag file's path gets the long-path prefix from 260 characters on.
TEST_F(JavaLauncherTest, FlagFilePathOf260CharactersGetsTheLongPathPrefix) {
  // The two lengths on either side of the boundary: Windows counts the terminating null in its
  // limit of 260, so 259 characters is the longest ordinary path.
  for (size_t flag_file_length : {259u, 260u}) {
    SCOPED_TRACE(flag_file_length);
    RemoveTree(records_dir);
    MakeDirs(records_dir);
    // stem + "-" + id + "-classpath.txt"; the stem is the own path less ".exe".
    std::wstring base = LongForm(dir.path()) + L"\\long";
    // The 14 is the length of "-classpath.txt" and the 1 is the dash before the id. For 260 this
    // gives a stem of 260 - 1 - 10 - 14 = 235 characters.
    size_t stem_length = flag_file_length - 1 - kRunIdLength - 14;
    // The 5 covers the backslash before the padding and "\app" after it. The test directory's own
    // path must be short enough to leave room, or the subtraction would wrap around.
    std::wstring padding(stem_length - base.size() - 5, L'p');
    std::wstring long_launcher = base + L"\\" + padding + L"\\app.exe";
    ASSERT_EQ(long_launcher.size() - 4, stem_length);
    // Set before Stamp, which writes the program to this path and derives own_path from it. At 239
    // characters or fewer the launcher itself stays below the boundary that its flag file crosses.
    launcher = long_launcher;
    Stamp({{"java_version", "9"}});
    ProcessResult r = Run({L"--classpath_limit=1"});
    EXPECT_EQ(r.exit_code, 0u) << r.err;
    FakeRecord record = ReadFakeRecord(records_dir, L"java");
    ASSERT_EQ(record.argv.size(), 4u);
    std::wstring prefix = flag_file_length >= 260 ? L"\\\\?\\" : L"";
    // The "@" stands before the long-path prefix, not between the prefix and the path.
    EXPECT_FALSE(RunIdIn(record.argv[2], L"@" + prefix + Stem() + L"-", L"-classpath.txt").empty())
        << Utf8(record.argv[2]);
    EXPECT_EQ(record.files[2], FlagFileBytes(kClasspath));
    // Lists this directory directly, because LeftBeside looks only in the fixture's bin.
    EXPECT_EQ(NamesIn(base + L"\\" + padding), std::vector<std::wstring>{L"app.exe"});
  }
}

TEST_F(JavaLauncherTest, FlagFileIsRemovedWhenJavaCannotStart) {
  std::wstring missing_java = dir / L"bin\\missing-java.exe";
  Stamp({{"java_version", "9"}, {"java_bin_path", Utf8(missing_java)}});
  ProcessResult r = Run({L"--classpath_limit=1"});
  // A java that cannot be started gives 2, unlike the launcher errors found before that point,
  // which give 1.
  EXPECT_EQ(r.exit_code, 2u);
  // The report shows the command line, so the flag file's name is in it.
  std::string start =
      "LAUNCHER ERROR: Cannot launch process: \"" + Utf8(missing_java) + "\" -classpath @";
  ASSERT_EQ(r.err.compare(0, start.size(), start), 0) << r.err;
  // The name ends at the next blank, before the start class. This relies on a stem without blanks,
  // as does the expected start, which has no quote before the "@".
  size_t end = r.err.find(' ', start.size());
  ASSERT_NE(end, std::string::npos);
  std::wstring flag_file = Wide(r.err.substr(start.size(), end - start.size()));
  EXPECT_FALSE(RunIdIn(flag_file, Stem() + L"-", L"-classpath.txt").empty()) << r.err;
  EXPECT_EQ(LeftBeside(), std::vector<std::wstring>());
}

// A command line found too long once the flag file is written takes the
// flag file with it.
TEST_F(JavaLauncherTest, FlagFileIsRemovedWhenTheCommandLineIsTooLong) {
  Stamp({{"java_version", "9"}});
  ProcessResult r = Run({L"--classpath_limit=1", std::wstring(33000, L'a')});
  EXPECT_EQ(r.exit_code, 1u);
  const std::string start = "LAUNCHER ERROR: Command line too long: \"" + Utf8(java) +
                            "\" -classpath @" + Utf8(Stem()) + "-";
  // Only the start is compared, since the random id comes next. The failure output is cut to 300
  // characters because the whole message may hold the huge argument.
  EXPECT_EQ(r.err.compare(0, start.size(), start), 0) << r.err.substr(0, 300);
  EXPECT_EQ(LeftBeside(), std::vector<std::wstring>());
  EXPECT_TRUE(JavaRuns().empty());
}

TEST_F(JavaLauncherTest, FlagFileThatCannotBeWrittenStops) {
  // A file name of 240 characters is valid, the flag file's, 21 longer, is not. A drive root
  // keeps the launcher's own path below the 260 characters that starting a program needs.
  if (GetFileAttributesW(L"D:\\") == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "no drive D: in this Wine prefix (scripts/wine-env up links one)";
  }
  // The drive is shared by all test processes, unlike a TempDir, so the process id keeps their
  // names apart.
  std::wstring name = L"java-test-" + std::to_wstring(GetCurrentProcessId()) + L"-";
  // Pads the name to 240 characters, ".exe" included. The flag file's name is then 236 + 1 + 10 +
  // 14 = 261 characters, over the 255 that Windows file systems allow for one name.
  name += std::wstring(240 - 4 - name.size(), L'n') + L".exe";
  launcher = L"D:\\" + name;
  // The launcher lies outside the TempDir here and needs its own cleanup. A destructor also runs
  // when an ASSERT leaves the test early, and it is in place before Stamp creates the file.
  struct Remover {
    std::wstring path;
    ~Remover() { RemoveTree(path); }
  } remover{launcher};
  Stamp({{"java_version", "9"}});
  ProcessResult r = Run({L"--classpath_limit=1"});
  EXPECT_EQ(r.exit_code, 1u);
  std::string start = "LAUNCHER ERROR: Couldn't write classpath flagfile: ";
  // Makes sure that the message holds more than its start and the line end, so that the lengths
  // computed below cannot wrap around.
  ASSERT_GT(r.err.size(), start.size() + 2) << r.err;
  EXPECT_EQ(r.err.substr(0, start.size()), start);
  EXPECT_EQ(r.err.substr(r.err.size() - 2), "\r\n");
  std::wstring path = Wide(r.err.substr(start.size(), r.err.size() - start.size() - 2));
  // The full path has 3 + 261 = 264 characters, past the 260 boundary, so the message shows it
  // with the long-path prefix.
  EXPECT_FALSE(RunIdIn(path, L"\\\\?\\" + Stem() + L"-", L"-classpath.txt").empty()) << r.err;
  EXPECT_TRUE(JavaRuns().empty());
  std::vector<std::wstring> beside;
  for (const std::wstring& entry : NamesIn(L"D:")) {
    // Other files on the drive are ignored: an entry counts when it shares the first 236
    // characters, the stem of every name this launcher could make. Only the launcher itself may
    // match.
    if (entry.compare(0, name.size() - 4, name, 0, name.size() - 4) == 0) beside.push_back(entry);
  }
  EXPECT_EQ(beside, std::vector<std::wstring>{name});
}

TEST_F(JavaLauncherTest, ConcurrentLaunchesUseTheirOwnFlagFiles) {
  Stamp({{"java_version", "9"}});
  // The sleep only makes the two runs overlap; nothing below depends on it.
  EnvChanges env = {{L"FAKE_SLEEP_MS", L"300"}};
  ProcessResult first, second;
  // Run changes no member of the fixture, so two calls may overlap. Stamp does change some and has
  // to finish before the thread starts.
  std::thread other([&] { second = Run({L"--classpath_limit=1"}, env); });
  first = Run({L"--classpath_limit=1"}, env);
  // Joined before the first assertion: second is complete only then, and a failed ASSERT that
  // returned past a running std::thread would end the whole test program.
  other.join();
  EXPECT_EQ(first.exit_code, 0u) << first.err;
  EXPECT_EQ(second.exit_code, 0u) << second.err;
  std::vector<FakeRecord> runs = JavaRuns();
  ASSERT_EQ(runs.size(), 2u);
  std::vector<std::wstring> ids;
  for (FakeRecord& record : runs) {
    ASSERT_EQ(record.argv.size(), 4u);
    ids.push_back(RunIdIn(record.argv[2], L"@" + Stem() + L"-", L"-classpath.txt"));
    EXPECT_FALSE(ids.back().empty()) << Utf8(record.argv[2]);
    EXPECT_EQ(record.files[2], FlagFileBytes(kClasspath));
  }
  // Different ids mean different files, so neither launch could overwrite or remove the other's
  // classpath.
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_EQ(LeftBeside(), std::vector<std::wstring>());
}

// ---- Values that cannot be read as a limit or a version ----

struct InvalidCase {
  const char* name;
  Args args;
  std::optional<std::string> java_version;
  // The text given to LauncherError, which must account for all of standard error.
  std::wstring message;
};

void PrintTo(const InvalidCase& c, std::ostream* os) { *os << c.name; }

class JavaInvalidNumberTest : public JavaLauncherTest,
                              public ::testing::WithParamInterface<InvalidCase> {};

TEST_P(JavaInvalidNumberTest, StopsBeforeMakingOrStartingAnything) {
  const InvalidCase& c = GetParam();
  // The text is 3 + 100 + 4 + 1 = 108 characters, over the limit of 10. This matters for the
  // version cases: java_version is read only when the classpath has to be shortened.
  LaunchRecords set = {{"classpath", "C:\\" + std::string(100, 'x') + ".jar"}};
  if (c.java_version) set.push_back({"java_version", *c.java_version});
  Stamp(set);
  Args args = c.args;
  // In the case that starts with a user argument this one comes after it and is just another user
  // argument.
  args.push_back(L"--classpath_limit=10");  // a later valid limit does not save an earlier one
  ProcessResult r = Run(args);
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, LauncherError(c.message));
  EXPECT_TRUE(JavaRuns().empty());
  EXPECT_EQ(LeftBeside(), std::vector<std::wstring>());
}

// The value is shown after one pair of quotes has been removed, so "x" in quotes appears as a bare
// x, while the blank in " -" is kept.
std::wstring LimitMessage(const std::wstring& value) {
  return L"Invalid --classpath_limit= value '" + value +
         L"': not a decimal integer in the signed 32-bit range";
}

std::wstring VersionMessage(const std::wstring& value) {
  return L"Invalid java_version '" + value +
         L"' in launch data: not a decimal integer in the signed 32-bit range";
}

// The range cases lie one past each end: 2147483648 above and -2147483649 below, while the length
// table accepts -2147483648. An empty limit is an error, but an empty java_version is not; the
// length table shows that it selects the jar.
const InvalidCase kInvalidCases[] = {
    {"LimitEmpty", {L"--classpath_limit="}, "9", LimitMessage(L"")},
    {"LimitLetters", {L"--classpath_limit=abc"}, "9", LimitMessage(L"abc")},
    {"LimitSignOnly", {L"--classpath_limit= -"}, "9", LimitMessage(L" -")},
    {"LimitAboveRange", {L"--classpath_limit=2147483648"}, "9", LimitMessage(L"2147483648")},
    {"LimitBelowRange", {L"--classpath_limit=-2147483649"}, "9", LimitMessage(L"-2147483649")},
    {"LimitThroughWrapperScriptFlag",
     {L"user", L"--wrapper_script_flag=--classpath_limit=\"x\""},
     "9",
     LimitMessage(L"x")},
    {"VersionLetters", {L"--classpath_limit=10"}, "abc", VersionMessage(L"abc")},
    {"VersionSignOnly", {L"--classpath_limit=10"}, "+", VersionMessage(L"+")},
    {"VersionAboveRange", {L"--classpath_limit=10"}, "2147483648", VersionMessage(L"2147483648")},
};

INSTANTIATE_TEST_SUITE_P(Table, JavaInvalidNumberTest, ::testing::ValuesIn(kInvalidCases),
                         [](const ::testing::TestParamInfo<InvalidCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace zorvu::testing
