// What the tool says of records that their kind's launcher would not take:
// refusals leave nothing written, warnings still write.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "launcher/rules/java_text_rules.h"
#include "launcher/rules/launch_keys.h"
#include "tests/host/stamp/run_tool.h"

namespace zorvu::stamp_test {
namespace {

using Records = std::vector<std::string>;

// Each of these three lists is a full set for its kind: the Complete rows expect exit code 0 and
// an empty stderr from it. That lets a row change a record or two and put whatever message appears
// down to that change.
const Records kBash = {"binary_type=Bash", "workspace_name=main", "symlink_runfiles_enabled=0",
                       "bash_bin_path=bash", "bash_file_rlocationpath=main/a.sh"};
// use_zip_file can be left out here because python_file_short_path is present and not empty. The
// ZipFlagNeeded rows take that record away or empty it, and then the tool demands the flag.
const Records kPython = {"binary_type=Python", "workspace_name=main", "symlink_runfiles_enabled=1",
                         "python_bin_path=python", "python_file_short_path=a.py"};
// An empty jvm_flags is a full answer and draws no warning, unlike an empty bash_bin_path. Leaving
// the record out does warn, as MissingJvmFlags shows.
const Records kJava = {"binary_type=Java",
                       "workspace_name=main",
                       "symlink_runfiles_enabled=0",
                       "java_bin_path=jdk/java",
                       "java_start_class=A",
                       "classpath=a.jar",
                       "jvm_flags=",
                       "java_version=17"};

// The list comes in by value, so the shared constants stay as they are and calls can be nested. A
// key that is not in the list changes nothing and raises no error, so a misspelt key here would
// quietly test the full list.
Records Without(Records records, const std::string& key) {
  // Position 0 makes rfind a prefix test. The "=" belongs to the prefix so that a key does not
  // also take longer keys that start with it: "bash_file" would leave
  // "bash_file_rlocationpath=main/a.sh" in place.
  records.erase(std::remove_if(records.begin(), records.end(),
                               [&](const std::string& r) { return r.rfind(key + "=", 0) == 0; }),
                records.end());
  return records;
}

// Appends without looking for the same key. To change a value, call Without first, or the tool is
// given the key twice. A record changed this way moves to the end: in UnknownKind the kind is the
// last record and is still found.
Records With(Records records, const std::vector<std::string>& added) {
  records.insert(records.end(), added.begin(), added.end());
  return records;
}

// A row with exit code 0 may still expect text in err, since warnings do not stop the write.
struct KindCase {
  const char* name;
  Records records;
  int exit_code;
  // The whole of stderr, compared byte for byte, so the order of the messages and the final
  // newline count.
  std::string err;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// KindCase. Without it, a failure would show the parameter as raw bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

// The rows copy from kBash, kPython and kJava, which must stay defined above: objects in one
// source file are initialised in order of definition. In the java_version rows, " +17.0.2" is
// silent because reading skips the space, takes the sign and 17 and stops at the dot, while
// 2147483648 is one above the largest signed 32-bit number.
const KindCase kCases[] = {
    {"CompleteBash", kBash, 0, ""},
    {"CompletePython", kPython, 0, ""},
    {"CompleteJava", kJava, 0, ""},
    {"UnknownKind", With(Without(kBash, "binary_type"), {"binary_type=Bsh"}), 1,
     "stamp: refused: binary_type \"Bsh\" is not Bash, Python or Java (letter case counts)\n"},
    {"KindInOtherCase", With(Without(kBash, "binary_type"), {"binary_type=bash"}), 1,
     "stamp: refused: binary_type \"bash\" is not Bash, Python or Java (letter case counts)\n"},
    {"NoKind", Without(kBash, "binary_type"), 1,
     "stamp: refused: no binary_type: every launch reads it to choose Bash, Python or Java\n"},
    {"MissingWorkspace", Without(kPython, "workspace_name"), 1,
     "stamp: refused: a Python target needs workspace_name on every launch\n"},
    // Every refusal at once, and no warning beside them.
    {"MissingSeveral",
     With(Without(Without(kBash, "symlink_runfiles_enabled"), "bash_file_rlocationpath"),
          {"colour=red"}),
     1,
     "stamp: refused: a Bash target needs symlink_runfiles_enabled on every launch\n"
     "stamp: refused: a Bash target needs bash_file_rlocationpath on every launch\n"},
    {"MissingJavaBin", Without(kJava, "java_bin_path"), 1,
     "stamp: refused: a Java target needs java_bin_path on every launch\n"},
    {"ZipFlagNeededWithoutMainFile", Without(kPython, "python_file_short_path"), 1,
     "stamp: refused: a Python target without python_file_short_path needs use_zip_file on every "
     "launch\n"},
    {"ZipFlagNeededWithEmptyMainFile",
     With(Without(kPython, "python_file_short_path"), {"python_file_short_path="}), 1,
     "stamp: refused: a Python target without python_file_short_path needs use_zip_file on every "
     "launch\n"},
    {"ZipFlagGiven", With(Without(kPython, "python_file_short_path"), {"use_zip_file=1"}), 0, ""},
    {"MissingStartClass", Without(kJava, "java_start_class"), 0,
     "stamp: warning: a Java target without java_start_class fails unless started with "
     "--print_javabin\n"},
    {"MissingClasspath", Without(kJava, "classpath"), 0,
     "stamp: warning: a Java target without classpath fails unless started with --singlejar or "
     "--print_javabin\n"},
    {"MissingJvmFlags", Without(kJava, "jvm_flags"), 0,
     "stamp: warning: a Java target without jvm_flags fails unless started with "
     "--print_javabin\n"},
    // The launcher writes the classpath jar itself: the jar tool that it once
    // ran is neither needed nor a stranger.
    {"NoJarToolForJava8", With(Without(kJava, "java_version"), {"java_version=8"}), 0, ""},
    {"NoJarToolWithoutVersion", Without(kJava, "java_version"), 0, ""},
    {"JarToolOfEarlierRules", With(Without(kJava, "java_version"), {"jar_bin_path=jdk/jar"}), 0,
     ""},
    {"EmptyJarTool", With(kJava, {"jar_bin_path="}), 0, ""},
    {"JarToolOfAnotherKind", With(kBash, {"jar_bin_path=jdk/jar"}), 0,
     "stamp: warning: a Bash target does not read the key \"jar_bin_path\"\n"},
    {"JavaVersionAsTheLauncherReadsIt",
     With(Without(kJava, "java_version"), {"java_version= +17.0.2"}), 0, ""},
    {"JavaVersionNotANumber", With(Without(kJava, "java_version"), {"java_version=seventeen"}), 0,
     "stamp: warning: \"java_version=seventeen\": not a decimal number in the signed 32-bit "
     "range; a launch that shortens the classpath stops on it\n"},
    {"JavaVersionOutOfRange",
     With(Without(kJava, "java_version"), {"java_version=2147483648", "jar_bin_path=jdk/jar"}), 0,
     "stamp: warning: \"java_version=2147483648\": not a decimal number in the signed 32-bit "
     "range; a launch that shortens the classpath stops on it\n"},
    {"SymlinkFlagSpelledOut",
     With(Without(kBash, "symlink_runfiles_enabled"), {"symlink_runfiles_enabled=true"}), 0,
     "stamp: warning: \"symlink_runfiles_enabled=true\": the launcher takes \"1\" as yes and any "
     "other value as no\n"},
    {"EmptyInterpreter", With(Without(kBash, "bash_bin_path"), {"bash_bin_path="}), 0,
     "stamp: warning: \"bash_bin_path=\": the value is empty\n"},
    {"UnknownKey", With(kBash, {"bash_file_rlocation=main/b.sh"}), 0,
     "stamp: warning: a Bash target does not read the key \"bash_file_rlocation\"\n"},
    {"AnotherKindsKey", With(kPython, {"java_version=17", "use_zip_file=0"}), 0,
     "stamp: warning: a Python target does not read the key \"java_version\"\n"},
};

class KindCheckTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(KindCheckTest, MessagesAndOutput) {
  TempDir dir;
  const std::string launcher = dir / "launcher";
  const std::string tool = dir / "tool";
  // Two letters and some text are enough of a launcher here; the rows that exit with 0 show that
  // the tool does not ask for a whole PE image.
  WriteFile(launcher, "MZ launcher");
  std::vector<std::string> args = {"--launcher", launcher, "--output", tool};
  for (const std::string& record : GetParam().records) {
    args.push_back("--record");
    args.push_back(record);
  }
  ToolResult r = RunStamp(args);
  // EXPECT rather than ASSERT, so that a wrong exit code still lets the comparison of stderr show
  // what the tool said.
  EXPECT_EQ(r.exit_code, GetParam().exit_code);
  EXPECT_EQ(r.err, GetParam().err);
  EXPECT_EQ(r.out, "");
  if (GetParam().exit_code == 0) {
    // Comparing the whole listing also catches a temporary file left behind, which a check for
    // "tool" alone would miss.
    EXPECT_EQ(DirectoryEntries(dir.path()), (std::vector<std::string>{"launcher", "tool"}));
  } else {
    EXPECT_EQ(DirectoryEntries(dir.path()), (std::vector<std::string>{"launcher"}));
  }
}

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Kinds, KindCheckTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The tool's rule for java_version is the launcher's reading, on 8-bit text.
TEST(LeadingInt, ReadsAsTheLauncherDoes) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  };
  // "17.0.2" gives 17 because reading stops at the first character that is no digit. "- 1" fails
  // because a digit must follow the sign directly.
  const Case cases[] = {
      {"17", true, 17},
      {"17.0.2", true, 17},
      {" \t\n+9x", true, 9},
      {"-1", true, -1},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"", false, 0},
      {"+", false, 0},
      {"x17", false, 0},
      {"- 1", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int32_t value = 0;
    EXPECT_EQ(launcher::ParseDecimalInt32(std::string(c.text), &value), c.ok);
    // The 0 in the failing rows is only a filler: what the function leaves in value on failure is
    // not tested.
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
  }
}

// Every row names a kind, and no key is listed twice.
TEST(LaunchKeys, TableIsWellFormed) {
  std::vector<std::string> seen;
  for (const launch_data::KeyInfo& info : launch_data::LaunchKeys()) {
    SCOPED_TRACE(info.key);
    // kinds is a set of bits, and the mask makes sure that at least one of them is a known kind.
    EXPECT_NE(info.kinds & launch_data::kEveryKind, 0);
    // Counted before the key is added, so the second of two equal rows is the one that fails, with
    // its key in the trace.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), info.key), 0);
    seen.push_back(info.key);
  }
  // A pinned count: adding or removing a launch key has to change this number too.
  EXPECT_EQ(seen.size(), 14u);
}

}  // namespace
}  // namespace zorvu::stamp_test
