// A Java launcher whose classpath always becomes a classpath jar: stamped at
// <root>\bin\app.exe, its classpath entries listed in a runfiles manifest
// (ws/e0, ws/e1, ... mapped to the paths a test chooses), a recording fake
// java that keeps the jar's bytes as it found them, and a jar_bin_path that
// names no file, as the launcher no longer runs a jar tool.
#ifndef TESTS_CLASSPATH_JAR_JAR_FIXTURE_H_
#define TESTS_CLASSPATH_JAR_JAR_FIXTURE_H_

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "src/main/cpp/util/scoped_handle.h"
#include "src/main/native/windows/junction.h"
#include "tests/jar_format/stored_zip_reader.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {

constexpr char kNoJunctions[] =
    "this Wine cannot make junctions: FSCTL_SET_REPARSE_POINT fails with 50 "
    "(ERROR_NOT_SUPPORTED)";

// Whether this system makes junctions, tried once in a scratch directory.
inline bool JunctionsWork() {
  static const bool works = [] {
    TempDir scratch;
    MakeDirs(scratch / L"target");
    return windows::CreateJunction(scratch / L"j", scratch / L"target", nullptr) ==
           windows::JunctionResult::Ok;
  }();
  return works;
}

inline bool IsDirectory(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The files one classpath-jar launch uses and leaves, named from its run id.
struct JarRunFiles {
  std::wstring run_id;
  std::wstring jar;           // <root>\bin\app-<id>-classpath.jar
  std::wstring junction_dir;  // <root>\bin\app.exe.j-<id>, lower case
};

// The manifest of a classpath jar, which must hold "META-INF/" and then
// "META-INF/MANIFEST.MF" and nothing else; empty, with a failure, otherwise.
inline std::string ManifestOfJar(const std::string& jar) {
  std::vector<zip_test::ReadEntry> entries;
  std::string fault;
  if (!zip_test::ReadStoredZip(jar, &entries, &fault)) {
    ADD_FAILURE() << "not a jar as the launcher writes it: " << fault;
    return "";
  }
  if (entries.size() != 2 || entries[0].name != "META-INF/" || !entries[0].data.empty() ||
      entries[1].name != "META-INF/MANIFEST.MF") {
    ADD_FAILURE() << "unexpected entries, " << entries.size() << " of them";
    return "";
  }
  return entries[1].data;
}

class ClasspathJarFixture : public ::testing::Test {
 protected:
  // Lays out tools and records under root; the launcher goes to root\bin.
  void UseRoot(const std::wstring& root_dir) {
    root = root_dir;
    bin = root + L"\\bin";
    launcher = bin + L"\\app.exe";
    records = root + L"\\records";
    java = root + L"\\jdk\\bin\\java.exe";
    jar = root + L"\\jdk\\bin\\jar.exe";
    MakeDirs(records);
    InstallFake(java);
  }

  void SetUp() override { UseRoot(LongForm(tmp.path())); }

  // The launcher with one classpath entry per element of entries (real paths
  // as the runfiles manifest gives them); extra records replace the
  // defaults, and the keys in dropped go.
  void Stamp(const std::vector<std::wstring>& entries, const LaunchRecords& extra = {},
             const std::vector<std::string>& dropped = {}) {
    std::string manifest, classpath;
    for (size_t i = 0; i < entries.size(); ++i) {
      std::string name = "e" + std::to_string(i);
      manifest += "ws/" + name + " " + Utf8(entries[i]) + "\n";
      classpath += (i ? ";" : "") + name;
    }
    WriteFileBytes(launcher + L".runfiles_manifest", manifest);
    LaunchRecords data = {{"binary_type", "Java"},
                          {"workspace_name", "ws"},
                          {"symlink_runfiles_enabled", "0"},
                          {"java_bin_path", Utf8(java)},
                          {"jar_bin_path", Utf8(jar)},
                          {"java_start_class", "Main"},
                          {"jvm_flags", ""},
                          {"classpath", classpath}};
    for (const auto& record : extra) {
      auto same_key = [&](const auto& r) { return r.first == record.first; };
      data.erase(std::remove_if(data.begin(), data.end(), same_key), data.end());
      data.push_back(record);
    }
    for (const std::string& key : dropped) {
      auto same_key = [&](const auto& r) { return r.first == key; };
      data.erase(std::remove_if(data.begin(), data.end(), same_key), data.end());
    }
    StampLauncher(launcher, data);
  }

  // Starts the launcher as a user would, with a limit that makes every
  // classpath a classpath jar.
  ProcessResult Run(const EnvChanges& env = {}) {
    ProcessOptions options;
    options.env = {{L"FAKE_RECORD_DIR", records},
                   {L"RUNFILES_DIR", std::nullopt},
                   {L"RUNFILES_MANIFEST_FILE", std::nullopt},
                   {L"RUNFILES_MANIFEST_ONLY", std::nullopt},
                   {L"JAVA_RUNFILES", std::nullopt},
                   {L"JVM_FLAGS", std::nullopt},
                   {L"TEST_TMPDIR", std::nullopt}};
    options.env.insert(options.env.end(), env.begin(), env.end());
    return RunProcess(CommandLineOf({launcher, L"--classpath_limit=0"}), options);
  }

  std::vector<FakeRecord> JavaRuns() { return ReadFakeRecords(records, L"java"); }

  // The one java run, "-classpath JAR Main"; fails the test when there was
  // not exactly one.
  FakeRecord JavaRun() {
    std::vector<FakeRecord> runs = JavaRuns();
    if (runs.size() != 1 || runs[0].argv.size() != 4) {
      ADD_FAILURE() << "expected one java run with three arguments, found " << runs.size();
      return {};
    }
    return runs[0];
  }

  // The names of one launch's files, from the jar path java was given.
  JarRunFiles FilesOfJavaRun() { return FilesOf(JavaRun().argv.at(2)); }

  // The manifest in the jar as java found it.
  std::string ManifestJavaFound() { return ManifestOfJar(JavaRun().files[2]); }

  JarRunFiles FilesOf(const std::wstring& jar_path) {
    const std::wstring prefix = bin + L"\\app-", suffix = L"-classpath.jar";
    JarRunFiles files;
    if (jar_path.size() != prefix.size() + 10 + suffix.size() ||
        jar_path.compare(0, prefix.size(), prefix) != 0) {
      ADD_FAILURE() << "unexpected jar path " << Utf8(jar_path);
      return files;
    }
    files.run_id = jar_path.substr(prefix.size(), 10);
    files.jar = jar_path;
    files.junction_dir = AsciiLower(bin + L"\\app.exe.j-" + files.run_id);
    return files;
  }

  // What the launcher left beside itself, apart from its own files.
  std::vector<std::wstring> LeftBeside() {
    std::vector<std::wstring> names = NamesIn(bin);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::wstring& n) {
                                 return n == L"app.exe" || n == L"app.exe.runfiles_manifest";
                               }),
                names.end());
    return names;
  }

  TempDir tmp;
  // jar: where a jar tool would be, and none is.
  std::wstring root, bin, launcher, records, java, jar;
};

}  // namespace zorvu::testing

#endif  // TESTS_CLASSPATH_JAR_JAR_FIXTURE_H_
