// The key table against the real launcher: a key the table says every launch
// reads stops a launch without it; a key it says only some launches read
// stops exactly those; a key no longer read stops none, there or not.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "launcher/rules/launch_keys.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {
namespace {

using launch_data::KeyInfo;
using launch_data::Need;

// The kind is a single bit of the table's kinds mask, which is how the test below picks the keys
// that apply to it.
struct KindData {
  uint8_t kind;
  LaunchRecords records;  // complete: every key the table lists for the kind
};

// Each set must start as it stands, or removing one key would prove nothing about that key. An
// empty value, as for jvm_flags, still counts as a key that is present.
const KindData kKinds[] = {
    {launch_data::kBash,
     {{"binary_type", "Bash"},
      {"workspace_name", "main"},
      {"symlink_runfiles_enabled", "0"},
      {"bash_bin_path", "bash"},
      {"bash_file_rlocationpath", "main/a.sh"}}},
    {launch_data::kPython,
     {{"binary_type", "Python"},
      {"workspace_name", "main"},
      {"symlink_runfiles_enabled", "0"},
      {"python_bin_path", "python"},
      {"python_file_short_path", "a.py"},
      {"use_zip_file", "0"}}},
    {launch_data::kJava,
     {{"binary_type", "Java"},
      {"workspace_name", "main"},
      {"symlink_runfiles_enabled", "0"},
      {"java_bin_path", "main/jdk/java.exe"},
      {"java_start_class", "A"},
      {"classpath", "a.jar"},
      {"jvm_flags", ""},
      {"java_version", "8"},
      {"jar_bin_path", "main/jdk/jar.exe"}}},
};

// Keeps the order of the remaining records. A key that is not in the list gives back an equal
// copy, so a misspelt key would show up as a launch that starts when it should fail.
LaunchRecords Without(const LaunchRecords& records, const std::string& key) {
  LaunchRecords kept;
  for (const auto& record : records) {
    if (record.first != key) kept.push_back(record);
  }
  return kept;
}

// The text is compared with the whole of stderr, so it has to match to the last line ending.
std::string MissingKeyError(const std::string& key) {
  // The entry point's own message has no line feed of its own.
  if (key == "binary_type")
    return "LAUNCHER ERROR: Cannot find key \"binary_type\" from launch data.\r\n";
  return LauncherError(L"Cannot find key \"" + Wide(key) + L"\" from launch data.\n");
}

// Flags under which a launch needs the key, and flags under which it does not.
struct Runs {
  std::vector<std::wstring> needing;
  std::vector<std::wstring> not_needing;
};

Runs RunsFor(const KeyInfo& info) {
  switch (info.need) {
    case Need::kAlways:
      return {{}, {}};
    case Need::kWithoutMainFile:
      return {{}, {}};  // by the records, below
    case Need::kUnlessSinglejar:
      return {{}, {L"--singlejar"}};
    case Need::kUnlessPrintJavabin:
      return {{}, {L"--print_javabin"}};
    case Need::kOptional:
      break;
    case Need::kNoLonger:
      // Once read when the classpath became a classpath jar.
      return {{}, {L"--classpath_limit=0"}};
  }
  return {{}, {}};
}

class LaunchKeysTest : public ::testing::Test {
 protected:
  // Stamps the same exe path anew before each run, so the launches of one test have to follow one
  // another. The flags under test come after the program name, and the print flag is added to
  // failing and succeeding launches alike.
  ProcessResult Launch(const LaunchRecords& records, const std::vector<std::wstring>& flags) {
    StampLauncher(exe, records);
    std::vector<std::wstring> argv = {exe};
    argv.insert(argv.end(), flags.begin(), flags.end());
    argv.push_back(L"--print_launcher_command");
    return RunProcess(CommandLineOf(argv));
  }

  // Comparing all of stderr also proves that the launcher stops at this key and reports no second
  // error.
  void ExpectMissing(const LaunchRecords& records, const std::vector<std::wstring>& flags,
                     const std::string& key) {
    ProcessResult r = Launch(records, flags);
    EXPECT_EQ(r.exit_code, 1u);
    EXPECT_EQ(r.err, MissingKeyError(key));
  }

  // The launcher's stderr is added to an exit code failure, since it names the key that was
  // missed.
  void ExpectStarts(const LaunchRecords& records, const std::vector<std::wstring>& flags) {
    ProcessResult r = Launch(records, flags);
    EXPECT_EQ(r.exit_code, 0u) << r.err;
    EXPECT_EQ(r.err, "");
  }

  // Must be declared before exe, whose initializer uses it: members are initialized in the order
  // of declaration.
  TempDir dir;
  const std::wstring exe = dir / L"app.exe";
};

TEST_F(LaunchKeysTest, CompleteDataStarts) {
  for (const KindData& kind : kKinds) {
    SCOPED_TRACE(launch_data::KindName(kind.kind));
    ExpectStarts(kind.records, {});
  }
}

TEST_F(LaunchKeysTest, EachKeyIsNeededWhereTheTableSays) {
  WriteFileBytes(dir / L"app_deploy.jar", "PK");  // for --singlejar
  for (const KindData& kind : kKinds) {
    for (const KeyInfo& info : launch_data::LaunchKeys()) {
      if ((info.kinds & kind.kind) == 0) continue;
      SCOPED_TRACE(std::string(launch_data::KindName(kind.kind)) + " without " + info.key);
      const LaunchRecords without = Without(kind.records, info.key);
      const Runs runs = RunsFor(info);
      switch (info.need) {
        case Need::kAlways:
          ExpectMissing(without, {}, info.key);
          break;
        case Need::kWithoutMainFile:
          ExpectStarts(without, {});
          ExpectMissing(Without(without, launch_data::kPythonFileShortPath), {}, info.key);
          break;
        case Need::kUnlessSinglejar:
        case Need::kUnlessPrintJavabin:
          ExpectMissing(without, {}, info.key);
          ExpectStarts(without, runs.not_needing);
          break;
        case Need::kOptional:
          ExpectStarts(without, {});
          break;
        case Need::kNoLonger:
          ExpectStarts(without, {});
          ExpectStarts(without, runs.not_needing);
          ExpectStarts(kind.records, runs.not_needing);
          break;
      }
    }
  }
}

}  // namespace
}  // namespace zorvu::testing
