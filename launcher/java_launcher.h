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

  // Classpath shortening (java_classpath_file.cc, java_classpath_jar.cc).
  std::wstring CreateClasspathFlagFile(const std::wstring& classpath);
  std::wstring CreateClasspathJar(const std::wstring& classpath);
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

// True when argument begins with prefix; *value is then the rest, without a
// pair of surrounding double quotes.
bool MatchFlagPrefix(const std::wstring& argument, const std::wstring& prefix,
                     std::wstring* value);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_JAVA_LAUNCHER_H_
