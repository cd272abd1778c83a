// The launcher for JVM targets: wrapper flags, the JVM command line, and the
// flag file or classpath jar that stands in for an over-long classpath.
#ifndef LAUNCHER_PLAN_JAVA_LAUNCHER_H_
#define LAUNCHER_PLAN_JAVA_LAUNCHER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "launcher/rules/java_text_rules.h"
#include "launcher/plan/launcher_base.h"

namespace zorvu::launcher {

class JavaBinaryLauncher : public BinaryLauncherBase {
 public:
  JavaBinaryLauncher(const LaunchInputs& inputs, const RunfilesSetup& setup,
                     const Runfiles& runfiles);

  Result<LaunchPlan> LaunchTarget();

 private:
  // Wrapper flags (java_wrapper_flags.cc), once per launcher. Each step
  // may stop the plan (launcher_base.h).
  std::vector<std::wstring> ConsumeWrapperFlags();
  bool ApplyWrapperFlag(const std::wstring& argument);

  std::optional<int32_t> GetJavaVersion() const;

  // Launch steps (java_launcher.cc).
  EnvironmentChange JavaRunfiles() const;
  // The real path of each piece of list, each followed by ';'.
  void AppendRealPaths(const std::wstring& list, std::wstring* classpath) const;
  std::wstring BuildClasspath() const;
  std::wstring DebugAgentArgument() const;
  std::vector<std::wstring> LaunchFlags() const;
  // What follows "-classpath"; a stand-in for an over-long classpath goes
  // into files.
  std::wstring ShortenClasspath(const std::wstring& classpath, LaunchFiles* files);

  // Classpath shortening (java_classpath_file.cc, java_classpath_jar.cc).
  // Each returns the path of the file that stands in for the classpath and
  // adds its writing, and for the jar the junctions it needs, to files; the
  // executor makes them and removes them again.
  std::wstring CreateClasspathFlagFile(const std::wstring& classpath, LaunchFiles* files);
  std::wstring CreateClasspathJar(const std::wstring& classpath, LaunchFiles* files);
  // Beside the launcher, named for this run: the name without ".exe", "-",
  // the run id, then suffix.
  std::wstring RunFilePath(const wchar_t* suffix) const;
  // This run's random name, the same for all its files.
  const std::wstring& RunId() const;
  std::wstring GetManifestJarDir(const std::wstring& path) const;
  std::wstring GetJunctionBaseDir() const;

  std::wstring jvm_debug_port;
  std::wstring main_advice;
  std::wstring main_advice_classpath;
  std::vector<std::wstring> jvm_flags_cmdline;
  bool singlejar = false;
  bool print_javabin = false;
  int32_t classpath_limit = 7000;
  // The launcher's path without ".exe": the files of a run are named after it.
  std::wstring own_stem;
};

}  // namespace zorvu::launcher

#endif  // LAUNCHER_PLAN_JAVA_LAUNCHER_H_
