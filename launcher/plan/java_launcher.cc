// The JVM launch: from the launch data, the environment and the wrapper flags
// to one java plan, whose files (the classpath stand-in) the executor removes
// after java has ended.
#include "launcher/plan/java_launcher.h"

#include <utility>

#include "launcher/explain.h"
#include "launcher/rules/interpreter_arguments.h"
#include "launcher/rules/launch_keys.h"
#include "launcher/util/paths.h"
#include "src/main/cpp/text/decimal.h"

namespace zorvu::launcher {
namespace {

// The limit is compared as an unsigned 64-bit number, so a negative limit
// never shortens.
bool ExceedsLimit(size_t length, int32_t limit) {
  return static_cast<uint64_t>(length) > static_cast<uint64_t>(static_cast<int64_t>(limit));
}

}  // namespace

JavaBinaryLauncher::JavaBinaryLauncher(const LaunchInputs& inputs, const RunfilesSetup& setup,
                                       const Runfiles& runfiles)
    : BinaryLauncherBase(inputs, setup, runfiles), own_stem(StripExeSuffix(GetOwnPath())) {}

std::optional<int32_t> JavaBinaryLauncher::GetJavaVersion() const {
  std::wstring text = LaunchInfoOrEmpty(launch_data::kJavaVersion);
  if (text.empty()) return std::nullopt;
  int32_t version = 0;
  if (!ParseDecimalInt32(text, &version)) {
    Stop(
        Fail("Invalid java_version '%ls' in launch data: not a decimal integer in the signed "
             "32-bit range",
             text.c_str()));
    return std::nullopt;
  }
  return version;
}

const std::wstring& JavaBinaryLauncher::RunId() const { return GetRunId().Get(FailureSlot()); }

std::wstring JavaBinaryLauncher::RunFilePath(const wchar_t* suffix) const {
  std::wstring path = own_stem;
  path += L'-';
  path += RunId();
  path += suffix;
  return path;
}

EnvironmentChange JavaBinaryLauncher::JavaRunfiles() const {
  const std::wstring& java_runfiles = Environment().java_runfiles;
  return {L"JAVA_RUNFILES", java_runfiles.empty() ? RunfilesDirFromBinaryPath() : java_runfiles};
}

void JavaBinaryLauncher::AppendRealPaths(const std::wstring& list, std::wstring* classpath) const {
  for (const std::wstring& piece : SplitList(list, L';')) {
    *classpath += Rlocation(piece, RunfilesPath::kInMainWorkspace);
    if (Failed()) return;
    *classpath += L';';
  }
}

std::wstring JavaBinaryLauncher::BuildClasspath() const {
  if (singlejar) {
    std::wstring deploy_jar = own_stem + L"_deploy.jar";
    const bool is_file = KindOf(deploy_jar) == PathKind::kFile;
    if (Failed()) return deploy_jar;
    if (!is_file) {
      Stop(
          Fail("Option --singlejar was passed, but %ls does not exist.\n"
               "  (You may need to build it explicitly.)",
               deploy_jar.c_str()));
    }
    deploy_jar += L';';
    return deploy_jar;
  }
  std::wstring classpath;
  AppendRealPaths(main_advice_classpath, &classpath);
  if (Failed()) return classpath;
  const std::wstring launch_classpath = RequireLaunchInfo(launch_data::kClasspath);
  if (!Failed()) AppendRealPaths(launch_classpath, &classpath);
  return classpath;
}

std::wstring JavaBinaryLauncher::DebugAgentArgument() const {
  if (jvm_debug_port.empty()) return std::wstring();
  const std::wstring& suspend = Environment().default_jvm_debug_suspend;
  return JdwpAgentArgument(jvm_debug_port, suspend.empty() ? L"y" : suspend,
                           Environment().persistent_test_runner);
}

std::vector<std::wstring> JavaBinaryLauncher::LaunchFlags() const {
  // Unset or empty, the variable has no flags.
  std::vector<std::wstring> flags = SplitFlags(Environment().jvm_flags, L' ');
  const std::wstring jvm_flags = RequireLaunchInfo(launch_data::kJvmFlags);
  if (Failed()) return flags;
  // Copies: one growth path for the vector (docs/size.md).
  for (const std::wstring& flag : SplitFlags(jvm_flags, L'\t')) flags.push_back(flag);
  const std::wstring& tmpdir = Environment().test_tmpdir;
  if (!tmpdir.empty() && KindOf(tmpdir) == PathKind::kDirectory) {
    std::wstring flag = L"-Djava.io.tmpdir=";
    flag += tmpdir;
    flags.push_back(flag);
  }
  return flags;
}

std::wstring JavaBinaryLauncher::ShortenClasspath(const std::wstring& classpath,
                                                  LaunchFiles* files) {
  if (!ExceedsLimit(classpath.size(), classpath_limit)) {
    Explain("classpath: %zu characters, limit %d: on the command line", classpath.size(),
            classpath_limit);
    return classpath;
  }
  const std::optional<int32_t> java_version = GetJavaVersion();
  if (Failed()) return classpath;
  if (java_version && *java_version > 8) {
    const std::wstring flag_file = CreateClasspathFlagFile(classpath, files);
    if (Failed()) return classpath;
    Explain("classpath: %zu characters, over the limit %d, java_version %d: flag file %ls",
            classpath.size(), classpath_limit, *java_version, flag_file);
    std::wstring argument = L"@";
    argument += flag_file;
    return argument;
  }
  const std::wstring jar = CreateClasspathJar(classpath, files);
  if (Failed()) return classpath;
  if (Explaining()) {
    Explain("classpath: %zu characters, over the limit %d, java_version %ls: classpath jar %ls",
            classpath.size(), classpath_limit,
            java_version ? text::SignedDecimalText<std::wstring>(*java_version).c_str() : L"absent",
            jar);
  }
  return jar;
}

Result<LaunchPlan> JavaBinaryLauncher::LaunchTarget() {
  std::vector<std::wstring> user_arguments = ConsumeWrapperFlags();
  if (Failed()) return Stopped();
  EnvironmentChange runfiles = JavaRunfiles();
  const std::wstring java_bin_path = RequireLaunchInfo(launch_data::kJavaBinPath);
  if (Failed()) return Stopped();
  std::wstring java_bin = Rlocation(java_bin_path, RunfilesPath::kHasWorkspaceName);
  if (Failed()) return Stopped();

  std::wstring start_class =
      print_javabin ? std::wstring() : RequireLaunchInfo(launch_data::kJavaStartClass);
  if (Failed()) return Stopped();
  if (print_javabin || start_class == L"--print_javabin") {
    LaunchPlan plan;
    plan.executable = std::move(java_bin);
    plan.print_mode = PrintMode::kExecutable;
    plan.environment.push_back(std::move(runfiles));
    return Finished(std::move(plan));
  }

  JavaCommandParts parts;
  const std::wstring classpath = BuildClasspath();
  if (Failed()) return Stopped();
  // The last lookup is made: what follows names the files of the run.
  if (Recording()) return LaunchPlan();
  parts.debug_agent = DebugAgentArgument();
  parts.launch_flags = LaunchFlags();
  if (Failed()) return Stopped();
  LaunchFiles files;
  parts.classpath = ShortenClasspath(classpath, &files);
  if (Failed()) return Stopped();
  parts.jvm_flags_cmdline = std::move(jvm_flags_cmdline);
  parts.main_advice = std::move(main_advice);
  parts.start_class = std::move(start_class);
  parts.user_arguments = std::move(user_arguments);

  LaunchPlan plan = PlanChild(java_bin, JavaArguments(parts));
  plan.environment.push_back(std::move(runfiles));
  plan.files = std::move(files);
  return Finished(std::move(plan));
}

}  // namespace zorvu::launcher
