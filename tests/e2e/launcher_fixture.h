// A temporary directory with stamped launchers and fake interpreters, and
// launches of them as a user would start them.
#ifndef TESTS_E2E_LAUNCHER_FIXTURE_H_
#define TESTS_E2E_LAUNCHER_FIXTURE_H_

#include <cwctype>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {

inline std::wstring Slashes(const std::wstring& text) { return ReplaceAll(text, L"\\", L"/"); }

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeDirs(records()); }

  std::wstring records() const { return dir / L"records"; }

  // Stamps a copy of launcher as dir\<name> and returns its path.
  std::wstring Stamp(const std::wstring& name, const LaunchRecords& data,
                     const wchar_t* launcher = kConsoleLauncher) {
    std::wstring path = dir / name;
    StampLauncher(path, data, launcher);
    return path;
  }

  std::wstring Fake(const std::wstring& relative) {
    std::wstring path = dir / relative;
    InstallFake(path);
    return path;
  }

  // Runs program with args; the runfiles variables of the test's own
  // environment are removed first, then env applies.
  ProcessResult Run(const std::wstring& program, const std::vector<std::wstring>& args = {},
                    const EnvChanges& env = {}, const std::wstring& cwd = L"") {
    ProcessOptions options;
    options.cwd = cwd;
    return RunWith(options, program, args, env);
  }

  // Run with options' directory and standard output.
  ProcessResult RunWith(ProcessOptions options, const std::wstring& program,
                        const std::vector<std::wstring>& args = {}, const EnvChanges& env = {}) {
    options.env = {{L"FAKE_RECORD_DIR", records()},
                   {L"RUNFILES_DIR", std::nullopt},
                   {L"RUNFILES_MANIFEST_FILE", std::nullopt},
                   {L"RUNFILES_MANIFEST_ONLY", std::nullopt},
                   {L"JAVA_RUNFILES", std::nullopt},
                   {L"ZORVU_LAUNCHER_DEBUG", std::nullopt}};
    options.env.insert(options.env.end(), env.begin(), env.end());
    std::vector<std::wstring> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(CommandLineOf(argv), options);
  }

  FakeRecord Child(const std::wstring& base) { return ReadFakeRecord(records(), base); }
  size_t Children(const std::wstring& base) { return ReadFakeRecords(records(), base).size(); }

  TempDir dir;
};

}  // namespace zorvu::testing

#endif  // TESTS_E2E_LAUNCHER_FIXTURE_H_
