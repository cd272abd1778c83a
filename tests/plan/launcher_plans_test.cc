// The Bash, Python and Java rules as tables, planned in process from fake
// observations and a fake disk: which runfiles keys, which environment
// changes, which command, which failure (and which first, of several).
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "launcher/observe/launch_inputs.h"
#include "launcher/plan/plan_launch.h"
#include "tests/support/test_support.h"

namespace zorvu::launcher {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;
using Strings = std::vector<std::wstring>;
using Changes = std::vector<std::pair<std::wstring, std::wstring>>;

constexpr wchar_t kOwnPath[] = L"C:\\t\\app.exe";
// The drive letter is lower case here and upper case in kOwnPath. The comparisons are exact, so
// expectations built from the runfiles directory need this spelling, while those for the zip, the
// deploy jar and JAVA_RUNFILES keep the upper-case one.
constexpr wchar_t kRunfilesDir[] = L"c:\\t\\app.exe.runfiles";

// The fake disk: what is at each path the planners ask after.
std::vector<std::pair<std::wstring, PathKind>> disk;

// A path with a leading slash reports its trouble through failure and still runs on to the table,
// so the return value alone does not tell a caller that the query failed. The table is matched by
// exact spelling, and a path it lacks is kNothing; cases with an empty disk rely on that to make
// bash or python "no file".
PathKind FakeKindOf(const std::wstring& path, Status* failure) {
  if (path.starts_with(L"/")) {
    *failure = Fail("Couldn't convert %ls to absolute Windows path: %hs", path.c_str(),
                    "Unix-style paths are unsupported");
  }
  for (const auto& [at, kind] : disk) {
    if (at == path) return kind;
  }
  return PathKind::kNothing;
}

// The query is a plain function without room for state, which is why the fake disk is a
// namespace-level variable and not an argument.
constexpr FileQuery kFakeDisk = {FakeKindOf};

// A constant id makes the names of generated files predictable, as in
// app-RUNID00000-classpath.txt.
std::wstring FixedRunId(Status*) { return L"RUNID00000"; }

// The members stand in the order in which the tables below brace them: records, arguments,
// environment, disk. The first argument is the launcher's own name, so a case that lists arguments
// has to repeat app.exe in front.
struct Observed {
  LaunchInfoMap records;
  Strings arguments = {L"app.exe"};
  ObservedEnvironment environment;
  std::vector<std::pair<std::wstring, PathKind>> disk;
};

Result<LaunchPlan> PlanFrom(const Observed& observed, RunId::Draw draw = FixedRunId) {
  // The whole table is replaced on each call, so no path from an earlier case can leak into this
  // one. It has to happen before PlanLaunch, which asks FakeKindOf.
  disk = observed.disk;
  RunId run_id(draw);
  const LaunchInputs inputs{
      kOwnPath, observed.arguments, observed.records, observed.environment, L"c:\\work", kFakeDisk,
      run_id};
  // The result of find is used unchecked, so the records must hold binary_type. Even the cases
  // that leave other keys out keep this one.
  return PlanLaunch(inputs, PlannerFor(observed.records.find("binary_type")->second));
}

// The pairs can be compared and printed by gtest as they are. Their order is kept, so the tests
// also pin the order in which the changes are made.
Changes ChangesOf(const std::vector<EnvironmentChange>& changes) {
  Changes pairs;
  for (const EnvironmentChange& change : changes) pairs.emplace_back(change.name, change.value);
  return pairs;
}

// The manifest's path as the launch keeps it.
std::wstring Slashed(std::wstring path) {
  // C:\t\MANIFEST becomes C:/t/MANIFEST. The tests need this form both in the expected
  // RUNFILES_MANIFEST_FILE and in the messages about a missing manifest entry.
  for (wchar_t& ch : path) ch = ch == L'\\' ? L'/' : ch;
  return path;
}

// What a plan without a manifest tells the child. A plan that uses a manifest sets two other
// variables instead and so cannot go through ExpectPlans.
const Changes kRunfilesDirVariable = {{L"RUNFILES_DIR", kRunfilesDir}};

// The environment member lists just the changes made ahead of the runfiles variable, which
// ExpectPlans appends itself. A case with {} therefore still expects RUNFILES_DIR.
struct PlanCase {
  const char* name;
  Observed observed;
  std::wstring executable;
  Strings arguments;
  Changes environment;
};

// A failing ASSERT leaves this function but not the caller's loop, so the remaining cases still
// run. The trace adds the case's name to each failure.
void ExpectPlans(const PlanCase& c) {
  SCOPED_TRACE(c.name);
  Result<LaunchPlan> plan = PlanFrom(c.observed);
  ASSERT_TRUE(plan.ok()) << ::testing::PrintToString(plan.failure().message);
  EXPECT_EQ(plan.value().executable, c.executable);
  EXPECT_EQ(plan.value().arguments, c.arguments);
  // The launcher's own changes, then the runfiles variables.
  Changes environment = c.environment;
  // Appending at the end makes the order part of the check: a plan that put RUNFILES_DIR before
  // PATH or JAVA_RUNFILES would fail.
  environment.insert(environment.end(), kRunfilesDirVariable.begin(), kRunfilesDirVariable.end());
  EXPECT_EQ(ChangesOf(plan.value().environment), environment);
  // Just the number is compared here: one quoted form for each raw argument.
  EXPECT_EQ(plan.value().quoted_arguments.size(), c.arguments.size());
}

struct FailureCase {
  const char* name;
  Observed observed;
  std::wstring message;
};

// The message is compared whole, line breaks included, so a change of wording in the launcher has
// to be repeated in the tables. The ASSERT keeps failure() from being read on a plan that
// succeeded.
void ExpectFails(const FailureCase& c) {
  SCOPED_TRACE(c.name);
  Result<LaunchPlan> plan = PlanFrom(c.observed);
  ASSERT_FALSE(plan.ok());
  EXPECT_EQ(plan.failure().message, c.message);
  EXPECT_EQ(plan.failure().exit_code, 1u);
}

// The parameter replaces just the interpreter's path, which lets a case try an absolute path, a
// bare name or a runfiles path against the same records.
LaunchInfoMap Bash(const wchar_t* bash = L"C:\\msys\\bin\\bash.exe") {
  return {{"binary_type", L"Bash"},
          {"workspace_name", L"ws"},
          {"symlink_runfiles_enabled", L"0"},
          {"bash_bin_path", bash},
          {"bash_file_rlocationpath", L"ws/tool.sh"}};
}

// The directory keeps its backslashes and the runfiles key its slashes, giving
// c:\t\app.exe.runfiles/ws/tool.sh; the plan is expected to mix them the same way.
const std::wstring kScript = std::wstring(kRunfilesDir) + L"/ws/tool.sh";
// After -c, bash takes the next argument as $0 and the rest as $@. The command thus runs the
// script with the user's arguments, and the inner quotes keep one such as "a b" a single word.
const std::wstring kBashCommand = L"\"$0\" \"$@\"";

// PATH changes just when the configured bash is a file and its path has a directory to put in
// front. The name "bash" is a file in the third case but has no directory part, so PATH stays as
// it is. Where bash is not on the fake disk, the executable falls back to the bare bash.exe, to be
// searched for later.
TEST(BashPlanTest, TheScriptUnderBashWithItsDirectoryFirstOnPath) {
  ObservedEnvironment path;
  path.path = L"C:\\Windows";
  const PlanCase cases[] = {
      {"bash is a file",
       {Bash(), {L"app.exe", L"a b"}, path, {{L"C:\\msys\\bin\\bash.exe", PathKind::kFile}}},
       L"C:\\msys\\bin\\bash.exe",
       {L"-c", kBashCommand, kScript, L"a b"},
       {{L"PATH", L"C:\\msys\\bin;C:\\Windows"}}},
      {"bash is no file: searched for",
       {Bash(), {L"app.exe"}, path, {}},
       L"bash.exe",
       {L"-c", kBashCommand, kScript},
       {}},
      {"a bare name that is a file changes no PATH",
       {Bash(L"bash"), {L"app.exe"}, path, {{L"bash", PathKind::kFile}}},
       L"bash",
       {L"-c", kBashCommand, kScript},
       {}},
      {"a runfiles path for bash",
       {Bash(L"ws/bin/bash.exe"), {L"app.exe"}, {}, {}},
       L"bash.exe",
       {L"-c", kBashCommand, kScript},
       {}},
  };
  for (const PlanCase& c : cases) ExpectPlans(c);
}

TEST(BashPlanTest, Failures) {
  ObservedEnvironment unreadable;
  unreadable.path_unreadable_length = 40000;
  ObservedEnvironment long_path;
  // The directory C:\msys\bin has 11 characters and the semicolon makes 12, so 32755 + 12 = 32767,
  // one over the limit of 32766.
  long_path.path = std::wstring(32766 - 11, L'p');  // after "C:\msys\bin;"
  // Spelled out by hand because Bash() puts the script key in every time.
  const LaunchInfoMap no_script = {{"binary_type", L"Bash"},
                                   {"workspace_name", L"ws"},
                                   {"symlink_runfiles_enabled", L"0"},
                                   {"bash_bin_path", L"bash"}};
  // Bash has to be on the disk for the PATH cases: when it is not, the plan leaves PATH alone and
  // the over-long value would raise no fault.
  const std::vector<std::pair<std::wstring, PathKind>> bash_file = {
      {L"C:\\msys\\bin\\bash.exe", PathKind::kFile}};
  const FailureCase cases[] = {
      {"PATH unreadable",
       {Bash(), {L"app.exe"}, unreadable, bash_file},
       L"Cannot read PATH whole: 40000 characters"},
      {"PATH too long",
       {Bash(), {L"app.exe"}, long_path, bash_file},
       L"PATH with the Bash directory in front would be 32767 characters, more than 32766"},
      {"no script key",
       {no_script, {L"app.exe"}, {}, {}},
       L"Cannot find key \"bash_file_rlocationpath\" from launch data.\n"},
  };
  for (const FailureCase& c : cases) ExpectFails(c);
}

// A null main_file leaves the record out altogether, which differs from a record with an empty
// value: the missing key is what sends the plan to the zip.
LaunchInfoMap Python(const wchar_t* main_file = L"pkg/main.py") {
  LaunchInfoMap records = {{"binary_type", L"Python"},
                           {"workspace_name", L"ws"},
                           {"symlink_runfiles_enabled", L"0"},
                           {"python_bin_path", L"C:\\py\\python.exe"},
                           {"use_zip_file", L"1"}};
  if (main_file != nullptr) records.emplace("python_file_short_path", main_file);
  return records;
}

TEST(PythonPlanTest, TheMainFileInPlaceOfTheLaunchersName) {
  const std::vector<std::pair<std::wstring, PathKind>> python_file = {
      {L"C:\\py\\python.exe", PathKind::kFile}};
  const PlanCase cases[] = {
      {"python is a file",
       {Python(), {L"app.exe", L"-x"}, {}, python_file},
       L"C:\\py\\python.exe",
       {std::wstring(kRunfilesDir) + L"/ws/pkg/main.py", L"-x"},
       {}},
      {"python is no file: searched for",
       {Python(), {L"app.exe"}, {}, {}},
       L"python.exe",
       {std::wstring(kRunfilesDir) + L"/ws/pkg/main.py"},
       {}},
      {"no main file: the zip beside the launcher",
       {Python(nullptr), {L"app.exe"}, {}, python_file},
       L"C:\\py\\python.exe",
       {L"C:\\t\\app.zip"},
       {}},
      {"a main file outside the workspace",
       {Python(L"../other/main.py"), {L"app.exe"}, {}, python_file},
       L"C:\\py\\python.exe",
       {std::wstring(kRunfilesDir) + L"/other/main.py"},
       {}},
  };
  for (const PlanCase& c : cases) ExpectPlans(c);
}

// The extra records go in first and emplace does not replace a key that exists, so they override
// the defaults below. With java_bin_path in more, the C:\jdk path is dropped. A default can be
// overridden this way but not removed.
LaunchInfoMap Java(std::initializer_list<LaunchInfoMap::value_type> more = {}) {
  LaunchInfoMap records = more;
  // The first element names its type so that the list's type can be deduced; the others can then
  // be bare braces. The loop copies each record because the elements of an initializer list are
  // const and could not be moved from.
  for (LaunchInfoMap::value_type record : {LaunchInfoMap::value_type{"binary_type", L"Java"},
                                           {"workspace_name", L"ws"},
                                           {"symlink_runfiles_enabled", L"0"},
                                           {"java_bin_path", L"C:\\jdk\\bin\\java.exe"},
                                           {"java_start_class", L"com.example.App"},
                                           {"classpath", L"lib/a.jar;lib/b.jar"},
                                           {"jvm_flags", L"-Xmx1g\t-Da=1"}}) {
    records.emplace(std::move(record.first), std::move(record.second));
  }
  return records;
}

// Each relative entry gets the runfiles directory and the workspace in front, and the last one is
// followed by a semicolon too. That trailing semicolon lets another classpath be put in front by
// plain concatenation.
const std::wstring kClasspath =
    std::wstring(kRunfilesDir) + L"/ws/lib/a.jar;" + kRunfilesDir + L"/ws/lib/b.jar;";
const Changes kJavaRunfiles = {{L"JAVA_RUNFILES", L"C:\\t\\app.exe.runfiles"}};

// Bare wrapper flags are taken up to the first argument that is not one. In the wrapper case
// "user" ends them, so the later --jvm_flag=-Dnot=taken goes to the program, while the
// --wrapper_script_flag= form is still taken after it. The JVM flags come in the order
// environment, launch data, command line, and the advice classpath goes before the regular one.
TEST(JavaPlanTest, TheJvmCommandFromTheLaunchDataTheFlagsAndTheEnvironment) {
  ObservedEnvironment environment;
  // The two blanks are deliberate input: the expected arguments are -Xss1m and -Dx=y with no empty
  // one between them.
  environment.jvm_flags = L"-Xss1m  -Dx=y";
  environment.test_tmpdir = L"C:\\tmp";
  environment.java_runfiles = L"D:\\jr";
  // A bare --debug takes its port from here, hence address=6006 in the second case; --debug=7007
  // in the third carries its own.
  environment.default_jvm_debug_port = L"6006";
  environment.persistent_test_runner = L"true";
  const PlanCase cases[] = {
      {"plain",
       {Java(), {L"app.exe", L"arg"}, {}, {}},
       L"C:\\jdk\\bin\\java.exe",
       {L"-classpath", kClasspath, L"-Xmx1g", L"-Da=1", L"com.example.App", L"arg"},
       kJavaRunfiles},
      {"the environment's flags, tmpdir and runfiles",
       {Java(), {L"app.exe", L"--debug"}, environment, {{L"C:\\tmp", PathKind::kDirectory}}},
       L"C:\\jdk\\bin\\java.exe",
       {L"-classpath", kClasspath,
        L"-agentlib:jdwp=transport=dt_socket,server=y,suspend=y,address=6006,quiet=y", L"-Xss1m",
        L"-Dx=y", L"-Xmx1g", L"-Da=1", L"-Djava.io.tmpdir=C:\\tmp", L"com.example.App"},
       {{L"JAVA_RUNFILES", L"D:\\jr"}}},
      {"wrapper flags, bare in front and wrapped anywhere",
       {Java(),
        {L"app.exe", L"--jvm_flag=-Dq=1", L"--main_advice=Advice",
         L"--main_advice_classpath=lib/m.jar", L"user", L"--jvm_flag=-Dnot=taken",
         L"--wrapper_script_flag=--debug=7007"},
        {},
        {}},
       L"C:\\jdk\\bin\\java.exe",
       {L"-classpath", std::wstring(kRunfilesDir) + L"/ws/lib/m.jar;" + kClasspath,
        L"-agentlib:jdwp=transport=dt_socket,server=y,suspend=y,address=7007", L"-Xmx1g", L"-Da=1",
        L"-Dq=1", L"Advice", L"com.example.App", L"user", L"--jvm_flag=-Dnot=taken"},
       kJavaRunfiles},
      {"--singlejar: the deploy jar alone",
       {Java(), {L"app.exe", L"--singlejar"}, {}, {{L"C:\\t\\app_deploy.jar", PathKind::kFile}}},
       L"C:\\jdk\\bin\\java.exe",
       {L"-classpath", L"C:\\t\\app_deploy.jar;", L"-Xmx1g", L"-Da=1", L"com.example.App"},
       kJavaRunfiles},
      {"--print_javabin: java alone",
       {Java(), {L"app.exe", L"--print_javabin"}, {}, {}},
       L"C:\\jdk\\bin\\java.exe",
       {},
       kJavaRunfiles},
  };
  for (const PlanCase& c : cases) ExpectPlans(c);
}

// A limit of 10 characters is below the length of any real entry here, so the classpath moves to a
// file. Java 9 and later read such a file through an @ argument.
TEST(JavaPlanTest, AnOverLongClasspathGoesToAFlagFileForJava9AndLater) {
  Result<LaunchPlan> plan =
      PlanFrom({Java({{"java_version", L"11"}}), {L"app.exe", L"--classpath_limit=10"}, {}, {}});
  ASSERT_TRUE(plan.ok());
  const LaunchFiles& files = plan.value().files;
  // Stops the test before the indexing below if there is no file to look at.
  ASSERT_EQ(files.to_write.size(), 1u);
  // Just the end of the path is compared, so the test does not fix what may stand in front of the
  // drive.
  EXPECT_TRUE(files.to_write[0].path.ends_with(L"C:\\t\\app-RUNID00000-classpath.txt"));
  // The text is quoted and uses forward slashes, because a backslash inside quotes is an escape
  // character in a Java argument file.
  EXPECT_EQ(files.to_write[0].bytes, "\"" + std::string("c:/t/app.exe.runfiles/ws/lib/a.jar;") +
                                         "c:/t/app.exe.runfiles/ws/lib/b.jar;\"\r\n");
  // A file the launch writes is removed with the others: no second listing.
  EXPECT_TRUE(files.to_remove.empty());
  // Index 1 is the place of the classpath's value, right after -classpath.
  EXPECT_EQ(plan.value().arguments[1], L"@" + files.to_write[0].path);
}

TEST(JavaPlanTest, Failures) {
  // A limit of 1 in the java_version case makes the classpath too long, so the plan has to turn to
  // java_version to choose what replaces it. The last case writes its records out because Java()
  // would add java_start_class again.
  const FailureCase cases[] = {
      {"wrapped unknown flag",
       {Java(), {L"app.exe", L"--wrapper_script_flag=--nope"}, {}, {}},
       L"invalid wrapper argument '--wrapper_script_flag=--nope'"},
      {"classpath limit",
       {Java(), {L"app.exe", L"--classpath_limit=x"}, {}, {}},
       L"Invalid --classpath_limit= value 'x': not a decimal integer in the signed 32-bit "
       L"range"},
      {"java_version",
       {Java({{"java_version", L"eleven"}}), {L"app.exe", L"--classpath_limit=1"}, {}, {}},
       L"Invalid java_version 'eleven' in launch data: not a decimal integer in the signed "
       L"32-bit range"},
      {"no deploy jar",
       {Java(), {L"app.exe", L"--singlejar"}, {}, {}},
       L"Option --singlejar was passed, but C:\\t\\app_deploy.jar does not exist.\n"
       L"  (You may need to build it explicitly.)"},
      {"no start class",
       {{{"binary_type", L"Java"},
         {"workspace_name", L"ws"},
         {"symlink_runfiles_enabled", L"0"},
         {"java_bin_path", L"C:\\jdk\\bin\\java.exe"}},
        {L"app.exe"},
        {},
        {}},
       L"Cannot find key \"java_start_class\" from launch data.\n"},
  };
  for (const FailureCase& c : cases) ExpectFails(c);
}

// Takes the place of FixedRunId in PlanFrom: it reports through failure and returns an empty name,
// so a planner that ignored the status would build file names without an id.
std::wstring NoRunId(Status* failure) {
  FailInto(failure, "Failed to draw a random name: %hs", "rand_s failed with error 22");
  return std::wstring();
}

// The classpath's stand-ins stop the plan with what stopped them: a run id
// that cannot be drawn, for the flag file and the jar alike; an entry with
// no Windows form, its reason and then the jar's own line.
TEST(JavaPlanTest, FailuresOfTheClasspathStandIns) {
  // Java 11 leads to the flag file and Java 8 to the jar. Both names need the run id, and both
  // must pass on the same message with nothing added.
  for (const wchar_t* version : {L"11", L"8"}) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(version)));
    Result<LaunchPlan> plan = PlanFrom(
        {Java({{"java_version", version}}), {L"app.exe", L"--classpath_limit=10"}, {}, {}},
        NoRunId);
    ASSERT_FALSE(plan.ok());
    EXPECT_EQ(plan.failure().message, L"Failed to draw a random name: rand_s failed with error 22");
    EXPECT_EQ(plan.failure().exit_code, 1u);
  }
  // The run id is drawn normally here, so the network path is the one fault. Java 8 with a limit
  // of 10 forces the jar, whose entries have to be converted.
  ExpectFails({"entry without a Windows form",
               {Java({{"java_version", L"8"}}),
                {L"app.exe", L"--classpath_limit=10",
                 L"--main_advice_classpath=\\\\server\\share\\x.jar"},
                {},
                {}},
               L"Failed to normalize \\\\server\\share\\x.jar: network paths are unsupported\n"
               L"LAUNCHER ERROR: CreateClasspathJar failed"});
}

// With several faults, the one reported is the one today's order meets first.
TEST(PlanOrderTest, TheFirstFaultInTodaysOrderIsTheOneReported) {
  // The manifests are real files because their contents are read from the real disk, while the
  // question whether they exist goes to the fake one. Each path therefore has to be written here
  // and listed in files as well.
  TempDir dir;
  const std::wstring bad_manifest = dir / L"bad_MANIFEST";
  // The second line is empty, which is why the expected message ends right after "at line: ".
  WriteFileBytes(bad_manifest, "ws/lib/a.jar C:\\a.jar\n\n");
  const std::wstring manifest = dir / L"MANIFEST";
  // With lib/b.jar left out, the default classpath has one piece that can be found and one that
  // cannot.
  WriteFileBytes(manifest, "ws/lib/a.jar C:\\a.jar\n");
  ObservedEnvironment named_bad;
  named_bad.runfiles_manifest_file = bad_manifest;
  ObservedEnvironment named;
  named.runfiles_manifest_file = manifest;
  ObservedEnvironment unix_dir;
  // The planner looks for /x/MANIFEST, and the leading slash makes FakeKindOf fail.
  unix_dir.runfiles_dir = L"/x";
  const std::vector<std::pair<std::wstring, PathKind>> files = {{bad_manifest, PathKind::kFile},
                                                                {manifest, PathKind::kFile}};
  const LaunchInfoMap no_workspace = {{"binary_type", L"Java"}, {"symlink_runfiles_enabled", L"0"}};
  // Most of these inputs carry a later fault besides the expected one, so a swap of two steps
  // changes the message. The order they pin is: manifest looked for, workspace_name, manifest
  // read, launcher flags, java_bin_path, classpath. In the java_bin_path case ws/lib/b.jar is
  // missing as well, but java is reported first.
  const FailureCase cases[] = {
      {"a manifest that cannot be checked, before a missing workspace_name",
       {no_workspace, {L"app.exe", L"--wrapper_script_flag=--nope"}, unix_dir, {}},
       L"Couldn't convert /x/MANIFEST to absolute Windows path: Unix-style paths are "
       L"unsupported"},
      {"workspace_name, before the launcher's flags",
       {no_workspace, {L"app.exe", L"--wrapper_script_flag=--nope"}, {}, {}},
       L"Cannot find key \"workspace_name\" from launch data.\n"},
      {"the manifest's bad line, before the launcher's flags",
       {Java(), {L"app.exe", L"--wrapper_script_flag=--nope"}, named_bad, files},
       L"Wrong MANIFEST format at line: "},
      {"the flags, before a path the manifest lacks",
       {Java(), {L"app.exe", L"--classpath_limit=x"}, named, files},
       L"Invalid --classpath_limit= value 'x': not a decimal integer in the signed 32-bit "
       L"range"},
      {"java_bin_path, before a classpath piece the manifest lacks",
       {Java({{"java_bin_path", L"ws/jdk/java.exe"}}), {L"app.exe"}, named, files},
       L"Rlocation failed on ws/jdk/java.exe, path doesn't exist in MANIFEST file " +
           Slashed(manifest)},
      {"a classpath piece the manifest lacks",
       {Java(), {L"app.exe"}, named, files},
       L"Rlocation failed on ws/lib/b.jar, path doesn't exist in MANIFEST file " +
           Slashed(manifest)},
  };
  for (const FailureCase& c : cases) ExpectFails(c);
}

// The keys come from the planner: a key looked up only after a wrapper flag
// is in the one scan, and the child is told of the manifest.
TEST(PlanOrderTest, TheManifestHoldsWhatThePlannerLooksUp) {
  TempDir dir;
  const std::wstring manifest = dir / L"MANIFEST";
  // The entry for m.jar is needed just because of the flag below; neither the records nor the
  // default classpath mention it.
  WriteFileBytes(manifest,
                 "ws/lib/a.jar C:\\a.jar\nws/lib/b.jar C:\\b.jar\nws/lib/m.jar C:\\m.jar\n");
  ObservedEnvironment named;
  named.runfiles_manifest_file = manifest;
  Result<LaunchPlan> plan = PlanFrom({Java(),
                                      {L"app.exe", L"--main_advice_classpath=lib/m.jar"},
                                      named,
                                      {{manifest, PathKind::kFile}}});
  ASSERT_TRUE(plan.ok()) << ::testing::PrintToString(plan.failure().message);
  // The targets appear as the manifest spells them, with backslashes and without the runfiles
  // directory, and the advice jar leads.
  EXPECT_EQ(plan.value().arguments[1], L"C:\\m.jar;C:\\a.jar;C:\\b.jar;");
  // With a manifest in use, RUNFILES_DIR is absent and two variables take its place, after
  // JAVA_RUNFILES. ExpectPlans would append RUNFILES_DIR, so the check is written out here.
  EXPECT_EQ(ChangesOf(plan.value().environment),
            (Changes{kJavaRunfiles[0],
                     {L"RUNFILES_MANIFEST_ONLY", L"1"},
                     {L"RUNFILES_MANIFEST_FILE", Slashed(manifest)}}));
}

}  // namespace
}  // namespace zorvu::launcher
