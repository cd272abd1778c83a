// The launcher for JVM targets: wrapper flags, the JVM command line, and the
// flag file or classpath jar that stands in for an over-long classpath.
#ifndef LAUNCHER_JAVA_LAUNCHER_H_
#define LAUNCHER_JAVA_LAUNCHER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "launcher/launcher_base.h"

namespace zorvu::launcher {

class JavaBinaryLauncher : public BinaryLauncherBase {
 public:
  JavaBinaryLauncher(const LaunchInfoMap& launch_info, const std::wstring& own_path, int argc,
                     wchar_t* argv[]);
  ~JavaBinaryLauncher() override = default;

  ExitStatus LaunchTarget() override;

 private:
  // Wrapper flags (java_wrapper_flags.cc).
  std::vector<std::wstring> ConsumeWrapperFlags();
  bool ApplyWrapperFlag(const std::wstring& argument);

  std::optional<int32_t> GetJavaVersion() const;

  // Launch steps (java_launcher.cc).
  EnvironmentChange JavaRunfiles() const;
  std::wstring BuildClasspath() const;
  std::wstring DebugAgentArgument() const;
  std::vector<std::wstring> LaunchFlags() const;
  // What follows "-classpath"; a stand-in for an over-long classpath goes
  // into files.
  std::wstring ShortenClasspath(const std::wstring& classpath,
                                const std::vector<EnvironmentChange>& environment,
                                LaunchFiles* files);

  // Classpath shortening (java_classpath_file.cc, java_classpath_jar.cc).
  // Each returns the path of the file that stands in for the classpath and
  // adds its writing (for the flag file) and its removal to files. The jar
  // tool runs at once, with environment.
  std::wstring CreateClasspathFlagFile(const std::wstring& classpath, LaunchFiles* files);
  std::wstring CreateClasspathJar(const std::wstring& classpath,
                                  const std::vector<EnvironmentChange>& environment,
                                  LaunchFiles* files);
  std::wstring GetManifestJarDir(const std::wstring& path) const;
  std::wstring GetJunctionBaseDir() const;
  void DeleteJunctionDirectory();

  std::wstring jvm_debug_port;
  std::wstring main_advice;
  std::wstring main_advice_classpath;
  std::vector<std::wstring> jvm_flags_cmdline;
  bool singlejar = false;
  bool print_javabin = false;
  int32_t classpath_limit = 7000;
  std::wstring run_id;
};

// The pieces of value up to each separator: every separator ends a piece (so
// empty pieces count), a final separator adds no empty piece, and an empty
// value has none. Pieces are verbatim.
std::vector<std::wstring> SplitList(const std::wstring& value, wchar_t separator);

// The non-empty pieces of a list of JVM flags. An empty flag would reach java
// as "" in front of the main class, and java takes it for the class.
std::vector<std::wstring> SplitFlags(const std::wstring& value, wchar_t separator);

// A decimal integer as strtol reads one: leading white space, one optional
// sign, then digits up to the first non-digit; the rest is ignored. False when
// there is no digit or the number is outside the signed 32-bit range.
bool ParseDecimalInt32(const std::wstring& text, int32_t* value);

// True when argument begins with prefix; *value is then the rest, without a
// pair of surrounding double quotes.
bool MatchFlagPrefix(const std::wstring& argument, const std::wstring& prefix, std::wstring* value);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_JAVA_LAUNCHER_H_
