// The JVM launch: from the launch data, the environment and the wrapper flags
// to one java plan, whose files (the classpath stand-in) the executor removes
// after java has ended.
#include "launcher/java_launcher.h"

#include <utility>

#include "launcher/explain.h"
#include "launcher/interpreter_arguments.h"
#include "launcher/launch_keys.h"
#include "launcher/runfiles_lookups.h"
#include "launcher/util/env.h"
#include "launcher/util/error_reporting.h"
#include "launcher/util/files.h"
#include "launcher/util/paths.h"
#include "launcher/util/random_name.h"
#include "src/main/cpp/text/decimal.h"

namespace zorvu::launcher {
namespace {

constexpr size_t kRunIdLength = 10;

// The limit is compared as an unsigned 64-bit number, so a negative limit
// never shortens.
bool ExceedsLimit(size_t length, int32_t limit) {
  // The limit is sign-extended to 64 bits before it turns unsigned, so -1 becomes 2^64-1, which no
  // length exceeds. The comparison is strict: with a limit of 7000, 7000 characters still fit and
  // 7001 do not. A limit of 0 shortens every classpath that is not empty.
  return static_cast<uint64_t>(length) > static_cast<uint64_t>(static_cast<int64_t>(limit));
}

}  // namespace

// The lookups are worked out from the raw arguments because the base loads the manifest inside its
// own constructor, before a member of this class exists. own_stem can call GetOwnPath only because
// the base is complete by then.
JavaBinaryLauncher::JavaBinaryLauncher(const LaunchInfoMap& launch_info,
                                       const std::wstring& own_path, int argc, wchar_t* argv[])
    : BinaryLauncherBase(launch_info, own_path, argc, argv,
                         JavaRunfilesLookups(launch_info, argc, argv)),
      own_stem(StripExeSuffix(GetOwnPath())) {}

// An absent key and an empty value both give nullopt; text that is no number ends the run.
// ShortenClasspath asks only once the classpath is over the limit, so a malformed version does not
// stop a launch whose classpath fits.
std::optional<int32_t> JavaBinaryLauncher::GetJavaVersion() const {
  std::wstring text = LaunchInfoOrEmpty(launch_data::kJavaVersion);
  if (text.empty()) return std::nullopt;
  int32_t version = 0;
  if (!ParseDecimalInt32(text, &version)) {
    ReportErrorAndExit(
        "Invalid java_version '%ls' in launch data: not a decimal integer in the signed "
        "32-bit range",
        text.c_str());
  }
  return version;
}

// Made on first use and then kept, so that the run files and the junction directory of one launch
// carry the same id. An empty run_id means that none has been made yet.
const std::wstring& JavaBinaryLauncher::RunId() const {
  if (run_id.empty()) run_id = MakeRandomName(kRunIdLength);
  return run_id;
}

// With own_stem C:\bin\app and the suffix "-classpath.jar" this gives C:\bin\app-<run
// id>-classpath.jar, beside the launcher.
std::wstring JavaBinaryLauncher::RunFilePath(const wchar_t* suffix) const {
  std::wstring path = own_stem;
  path += L'-';
  path += RunId();
  path += suffix;
  return path;
}

// A JAVA_RUNFILES already in the environment is passed on as it is. The fallback comes from the
// launcher's own path and does not consult RUNFILES_DIR.
EnvironmentChange JavaBinaryLauncher::JavaRunfiles() const {
  std::wstring java_runfiles;
  if (!ReadEnvVar(L"JAVA_RUNFILES", &java_runfiles)) java_runfiles = RunfilesDirFromBinaryPath();
  return {L"JAVA_RUNFILES", java_runfiles};
}

// Each entry is followed by ';', the last one too. SplitList adds no empty piece for a final
// separator, so CreateClasspathJar does not see an extra entry. With singlejar set, neither the
// main advice list nor the launch data's classpath is read.
std::wstring JavaBinaryLauncher::BuildClasspath() const {
  if (singlejar) {
    std::wstring deploy_jar = own_stem + L"_deploy.jar";
    if (!IsFileOnDisk(deploy_jar.c_str())) {
      ReportErrorAndExit(
          "Option --singlejar was passed, but %ls does not exist.\n"
          "  (You may need to build it explicitly.)",
          deploy_jar.c_str());
    }
    deploy_jar += L';';
    return deploy_jar;
  }
  std::wstring classpath;
  // Java searches the classpath in order, so the main advice entries come first and win over a
  // class of the same name in the target's own entries.
  for (const std::wstring& piece : SplitList(main_advice_classpath, L';')) {
    classpath += Rlocation(piece, RunfilesPath::kInMainWorkspace);
    classpath += L';';
  }
  for (const std::wstring& piece : SplitList(RequireLaunchInfo(launch_data::kClasspath), L';')) {
    classpath += Rlocation(piece, RunfilesPath::kInMainWorkspace);
    classpath += L';';
  }
  return classpath;
}

std::wstring JavaBinaryLauncher::DebugAgentArgument() const {
  if (jvm_debug_port.empty()) return std::wstring();
  // "y" is the default for an unset variable, which relies on ReadEnvVar leaving its output alone
  // in that case.
  std::wstring suspend = L"y";
  ReadEnvVar(L"DEFAULT_JVM_DEBUG_SUSPEND", &suspend);
  std::wstring persistent;
  ReadEnvVar(L"PERSISTENT_TEST_RUNNER", &persistent);
  return JdwpAgentArgument(jvm_debug_port, suspend, persistent);
}

std::vector<std::wstring> JavaBinaryLauncher::LaunchFlags() const {
  // Unset or empty, the variable leaves env_flags empty, which has no flags.
  std::wstring env_flags;
  ReadEnvVar(L"JVM_FLAGS", &env_flags);
  // Flags from the environment are split at spaces, those from the launch data at tabs, so a
  // launch-data flag may itself contain a space. The environment's flags go first: where java lets
  // the last of two settings win, the launch data overrides JVM_FLAGS.
  std::vector<std::wstring> flags = SplitFlags(env_flags, L' ');
  for (std::wstring& flag : SplitFlags(RequireLaunchInfo(launch_data::kJvmFlags), L'\t')) {
    flags.push_back(std::move(flag));
  }
  std::wstring tmpdir;
  if (ReadEnvVar(L"TEST_TMPDIR", &tmpdir) && IsDirectoryOnDisk(tmpdir.c_str())) {
    flags.push_back(L"-Djava.io.tmpdir=" + tmpdir);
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
  std::optional<int32_t> java_version = GetJavaVersion();
  // Version 8 itself takes the jar, and so does an unknown version, since a jar's Class-Path works
  // for older and newer java alike. At a limit of 7000, a classpath of 9000 characters becomes "@"
  // and the flag file for version 11, but the jar for version 8.
  if (java_version && *java_version > 8) {
    const std::wstring flag_file = CreateClasspathFlagFile(classpath, files);
    Explain("classpath: %zu characters, over the limit %d, java_version %d: flag file %ls",
            classpath.size(), classpath_limit, *java_version, flag_file);
    return L"@" + flag_file;
  }
  const std::wstring jar = CreateClasspathJar(classpath, files);
  if (Explaining()) {
    // The temporary behind c_str() lives until the end of this whole call, so the pointer stays
    // valid while the message is formatted.
    Explain("classpath: %zu characters, over the limit %d, java_version %ls: classpath jar %ls",
            classpath.size(), classpath_limit,
            java_version ? text::SignedDecimalText<std::wstring>(*java_version).c_str() : L"absent",
            jar);
  }
  return jar;
}

ExitStatus JavaBinaryLauncher::LaunchTarget() {
  // Must come before every step that reads print_javabin, singlejar, classpath_limit or the debug
  // port.
  std::vector<std::wstring> user_arguments = ConsumeWrapperFlags();
  const EnvironmentChange runfiles = JavaRunfiles();
  std::wstring java_bin =
      Rlocation(RequireLaunchInfo(launch_data::kJavaBinPath), RunfilesPath::kHasWorkspaceName);

  // With print_javabin set the start class is not looked up, so launch data without that key can
  // still print the java path.
  std::wstring start_class =
      print_javabin ? std::wstring() : RequireLaunchInfo(launch_data::kJavaStartClass);
  if (print_javabin || start_class == L"--print_javabin") {
    LaunchPlan plan;
    plan.executable = java_bin;
    plan.print_mode = PrintMode::kExecutable;
    plan.environment.push_back(runfiles);
    // Returns before the classpath is built, so printing the path leaves no flag file, jar or
    // junction behind.
    return RunChildProcess(std::move(plan));
  }

  JavaCommandParts parts;
  const std::wstring classpath = BuildClasspath();
  parts.debug_agent = DebugAgentArgument();
  parts.launch_flags = LaunchFlags();
  LaunchFiles files;
  // BuildClasspath and LaunchFlags can end the run over a missing key. Both have finished before
  // this step, which may put a jar and junctions on disk.
  parts.classpath = ShortenClasspath(classpath, &files);
  // The moves empty the launcher's own members, so LaunchTarget can build a full command only once
  // per object.
  parts.jvm_flags_cmdline = std::move(jvm_flags_cmdline);
  parts.main_advice = std::move(main_advice);
  parts.start_class = std::move(start_class);
  parts.user_arguments = std::move(user_arguments);

  LaunchPlan plan = PlanChild(java_bin, JavaArguments(parts));
  plan.environment.push_back(runfiles);
  plan.files = std::move(files);
  return RunChildProcess(std::move(plan));
}

}  // namespace zorvu::launcher
