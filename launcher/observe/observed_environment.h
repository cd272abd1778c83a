// The environment variables a launch reads, read once before planning.
#ifndef LAUNCHER_OBSERVE_OBSERVED_ENVIRONMENT_H_
#define LAUNCHER_OBSERVE_OBSERVED_ENVIRONMENT_H_

#include <cstddef>
#include <string>

namespace zorvu::launcher {

// Each value is empty when its variable is unset or empty: the launch treats
// the two alike.
struct ObservedEnvironment {
  std::wstring runfiles_manifest_file;  // RUNFILES_MANIFEST_FILE
  std::wstring runfiles_dir;            // RUNFILES_DIR
  std::wstring path;                    // PATH
  // PATH is set but could not be read whole: the length it reported; else 0.
  size_t path_unreadable_length = 0;
  std::wstring java_runfiles;              // JAVA_RUNFILES
  std::wstring jvm_flags;                  // JVM_FLAGS
  std::wstring test_tmpdir;                // TEST_TMPDIR
  std::wstring default_jvm_debug_port;     // DEFAULT_JVM_DEBUG_PORT
  std::wstring default_jvm_debug_suspend;  // DEFAULT_JVM_DEBUG_SUSPEND
  std::wstring persistent_test_runner;     // PERSISTENT_TEST_RUNNER
};

// The launcher's own environment as it is now.
ObservedEnvironment ObserveEnvironment();

}  // namespace zorvu::launcher

#endif  // LAUNCHER_OBSERVE_OBSERVED_ENVIRONMENT_H_
