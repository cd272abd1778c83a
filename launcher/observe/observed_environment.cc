#include "launcher/observe/observed_environment.h"

#include "launcher/platform/windows.h"

#include "launcher/util/env.h"

namespace zorvu::launcher {
namespace {

struct Variable {
  const wchar_t* name;
  std::wstring ObservedEnvironment::*value;
};

constexpr Variable kVariables[] = {
    {L"RUNFILES_MANIFEST_FILE", &ObservedEnvironment::runfiles_manifest_file},
    {L"RUNFILES_DIR", &ObservedEnvironment::runfiles_dir},
    {L"JAVA_RUNFILES", &ObservedEnvironment::java_runfiles},
    {L"JVM_FLAGS", &ObservedEnvironment::jvm_flags},
    {L"TEST_TMPDIR", &ObservedEnvironment::test_tmpdir},
    {L"DEFAULT_JVM_DEBUG_PORT", &ObservedEnvironment::default_jvm_debug_port},
    {L"DEFAULT_JVM_DEBUG_SUSPEND", &ObservedEnvironment::default_jvm_debug_suspend},
    {L"PERSISTENT_TEST_RUNNER", &ObservedEnvironment::persistent_test_runner},
};

}  // namespace

ObservedEnvironment ObserveEnvironment() {
  ObservedEnvironment environment;
  for (const Variable& variable : kVariables) {
    ReadEnvVar(variable.name, &(environment.*variable.value));
  }
  if (!ReadEnvVar(L"PATH", &environment.path)) {
    // Unset and empty need one unit at most (the NUL); more is a value that
    // was set but could not be read.
    const DWORD needed = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (needed > 1) environment.path_unreadable_length = needed - 1;
  }
  return environment;
}

}  // namespace zorvu::launcher
