// The classpath jar as its users meet it: a stamped Java launcher whose
// classpath is over the limit, the jar java is given and the manifest in it,
// the files left or removed, and the messages when making the jar fails.
#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/classpath_jar/jar_fixture.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {
namespace {

const std::string kVersionLine = "Manifest-Version: 1.0\r\n";

// A manifest with its continuation lines joined again, as a JVM reads it.
std::string Unfolded(const std::string& manifest) {
  return Utf8(ReplaceAll(Wide(manifest), L"\r\n ", L""));
}

// A directory of the test's own on drive D:, removed with everything in it.
class DriveDDir {
 public:
  explicit DriveDDir(const TempDir& unique)
      : name(unique.path().substr(unique.path().find_last_of(L'\\') + 1)), dir(L"D:\\" + name) {
    MakeDirs(dir);
  }
  ~DriveDDir() { RemoveTree(dir); }
  const std::wstring& path() const { return dir; }
  std::wstring operator/(const std::wstring& relative) const { return dir + L"\\" + relative; }

  const std::wstring name;

 private:
  const std::wstring dir;
};

// ---- The manifest in the jar ----

struct ManifestCase {
  const char* name;
  std::vector<std::wstring> entries;  // "<root>" stands for the test's directory
  std::vector<std::wstring> dirs;     // directories made under the root first
  std::string class_path_lines;       // what follows the version line
};
void PrintTo(const ManifestCase& c, std::ostream* os) { *os << c.name; }

class ManifestTest : public ClasspathJarFixture,
                     public ::testing::WithParamInterface<ManifestCase> {};

TEST_P(ManifestTest, JarHoldsManifest) {
  for (const std::wstring& dir : GetParam().dirs) MakeDirs(root + L"\\" + dir);
  std::vector<std::wstring> entries;
  for (const std::wstring& entry : GetParam().entries) {
    entries.push_back(ReplaceAll(entry, L"<root>", root));
  }
  Stamp(entries);
  ProcessResult r = Run();
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0u);
  const JarRunFiles files = FilesOfJavaRun();
  EXPECT_EQ(JavaRun().argv, (std::vector<std::wstring>{java, L"-classpath", files.jar, L"Main"}));
  EXPECT_EQ(ManifestJavaFound(), kVersionLine + GetParam().class_path_lines);
}

const std::wstring k59(59, L'x');

INSTANTIATE_TEST_SUITE_P(
    Entries, ManifestTest,
    ::testing::Values(
        ManifestCase{"BesideTheJar",
                     {L"<root>\\bin\\app.exe.runfiles\\ws\\lib\\a.jar"},
                     {},
                     "Class-Path: app.exe.runfiles/ws/lib/a.jar\r\n"},
        ManifestCase{"AboveWithBlanksAndNonAscii",
                     {L"<root>\\my libs\\b \u00fc\u20ac\U0001D11E.jar"},
                     {},
                     "Class-Path: ../my%20libs/b%20%C3%BC%E2%82%AC%F0%9D%84%9E.jar\r\n"},
        ManifestCase{
            "CapitalsAreLowered", {L"<root>\\Lib\\A.JAR"}, {}, "Class-Path: ../lib/a.jar\r\n"},
        ManifestCase{"ForwardSlashes",
                     {L"<root>/bin/app.exe.runfiles/ws/x.jar"},
                     {},
                     "Class-Path: app.exe.runfiles/ws/x.jar\r\n"},
        ManifestCase{"DirectoryBelow",
                     {L"<root>\\bin\\classes"},
                     {L"bin\\classes"},
                     "Class-Path: classes/\r\n"},
        ManifestCase{"DirectoryAboveWithBlank",
                     {L"<root>/classes dir/"},
                     {L"classes dir"},
                     "Class-Path: ../classes%20dir/\r\n"},
        ManifestCase{"JarDirectoryItself", {L"<root>\\bin"}, {}, "Class-Path: ./\r\n"},
        ManifestCase{"JarDirectoryWithSeparator", {L"<root>\\bin\\"}, {}, "Class-Path: ./\r\n"},
        ManifestCase{"ParentOfJarDirectory", {L"<root>"}, {}, "Class-Path: ../\r\n"},
        ManifestCase{
            "MissingDirectoryReadsAsJar", {L"<root>\\gone"}, {}, "Class-Path: ../gone\r\n"},
        ManifestCase{"RelativeEntriesAsGiven",
                     {L"lib/rel x.jar", L"lib\\y.jar"},
                     {},
                     "Class-Path: lib%2Frel%20x.jar lib/y.jar\r\n"},
        ManifestCase{
            "SeveralEntriesInOrder",
            {L"<root>\\bin\\app.exe.runfiles\\ws\\a.jar", L"<root>\\b.jar", L"<root>\\bin"},
            {},
            "Class-Path: app.exe.runfiles/ws/a.jar ../b.jar ./\r\n"},
        ManifestCase{"AttributeOf71Characters", {k59}, {}, "Class-Path: " + Utf8(k59) + "\r\n"},
        ManifestCase{
            "AttributeOf72Characters", {k59 + L"y"}, {}, "Class-Path: " + Utf8(k59) + "\r\n y\r\n"},
        ManifestCase{"BreakInsidePercentGroup",
                     {std::wstring(57, L'x') + L" z"},
                     {},
                     "Class-Path: " + std::string(57, 'x') + "%2\r\n 0z\r\n"},
        ManifestCase{"ThreeLines",
                     {std::wstring(50, L'a'), std::wstring(50, L'b'), std::wstring(50, L'c')},
                     {},
                     "Class-Path: " + std::string(50, 'a') + " " + std::string(8, 'b') + "\r\n " +
                         std::string(42, 'b') + " " + std::string(28, 'c') + "\r\n " +
                         std::string(22, 'c') + "\r\n"}),
    [](const ::testing::TestParamInfo<ManifestCase>& info) {
      return std::string(info.param.name);
    });

// ---- Clean-up ----

TEST_F(ClasspathJarFixture, JarAndJunctionDirectoryGoAfterJava) {
  Stamp({root + L"\\bin\\app.exe.runfiles\\ws\\a.jar"});
  ProcessResult r = Run({{L"FAKE_EXIT_CODE_JAVA", L"7"}});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 7u);
  const JarRunFiles files = FilesOfJavaRun();
  // The jar was there while java ran; neither it nor the junction
  // directory stays after.
  EXPECT_EQ(ManifestJavaFound(), kVersionLine + "Class-Path: app.exe.runfiles/ws/a.jar\r\n");
  EXPECT_FALSE(IsDirectory(files.junction_dir));
  EXPECT_EQ(LeftBeside(), std::vector<std::wstring>{});
}

// ---- The jar tool, no longer run ----

// Named and missing, named as a runfiles path the manifest does not list,
// or not named at all: the launch does not look for it.
struct JarToolCase {
  const char* name;
  LaunchRecords extra;
  std::vector<std::string> dropped;
};
void PrintTo(const JarToolCase& c, std::ostream* os) { *os << c.name; }

class JarToolTest : public ClasspathJarFixture,
                    public ::testing::WithParamInterface<JarToolCase> {};

TEST_P(JarToolTest, LaunchNeedsNoJarTool) {
  Stamp({root + L"\\b.jar"}, GetParam().extra, GetParam().dropped);
  ProcessResult r = Run({{L"FAKE_EXIT_CODE_JAVA", L"4"}});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 4u);
  EXPECT_EQ(ManifestJavaFound(), kVersionLine + "Class-Path: ../b.jar\r\n");
  EXPECT_EQ(LeftBeside(), std::vector<std::wstring>{});
}

INSTANTIATE_TEST_SUITE_P(
    Keys, JarToolTest,
    ::testing::Values(JarToolCase{"MissingFile", {}, {}},
                      JarToolCase{"NotInTheManifest", {{"jar_bin_path", "jdk/bin/gone.exe"}}, {}},
                      JarToolCase{"Empty", {{"jar_bin_path", ""}}, {}},
                      JarToolCase{"NoKey", {}, {"jar_bin_path"}}),
    [](const ::testing::TestParamInfo<JarToolCase>& info) { return std::string(info.param.name); });

// The jar depends on the classpath alone: two launches, two run ids, the
// same bytes.
TEST_F(ClasspathJarFixture, SameClasspathSameJarBytes) {
  MakeDirs(root + L"\\classes \u00e9");
  Stamp({root + L"\\bin\\app.exe.runfiles\\ws\\a.jar", root + L"\\classes \u00e9",
         root + L"\\lib\\" + std::wstring(80, L'x') + L".jar"});
  ASSERT_EQ(Run().exit_code, 0u);
  ASSERT_EQ(Run().exit_code, 0u);
  std::vector<FakeRecord> runs = JavaRuns();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_NE(runs[0].argv.at(2), runs[1].argv.at(2));
  EXPECT_EQ(runs[0].files[2], runs[1].files[2]);
  EXPECT_EQ(ManifestOfJar(runs[0].files[2]),
            kVersionLine + "Class-Path: app.exe.runfiles/ws/a.jar ../classes%20%C3%A9/ ../lib/" +
                std::string(5, 'x') + "\r\n " + std::string(71, 'x') + "\r\n " +
                std::string(4, 'x') + ".jar\r\n");
}

// ---- Failures ----

// After a failure once the junction directory and the jar are made, nothing
// stays.
struct LaterFailureCase {
  const char* name;
  LaunchRecords extra;
  EnvChanges env;
  std::string report_start;
};
void PrintTo(const LaterFailureCase& c, std::ostream* os) { *os << c.name; }

class LaterFailureTest : public ClasspathJarFixture,
                         public ::testing::WithParamInterface<LaterFailureCase> {};

TEST_P(LaterFailureTest, LeavesNothingBesideTheLauncher) {
  const LaterFailureCase& c = GetParam();
  Stamp({root + L"\\bin\\app.exe.runfiles\\ws\\a.jar"}, c.extra);
  ProcessResult r = Run(c.env);
  EXPECT_EQ(r.err.compare(0, c.report_start.size(), c.report_start), 0) << r.err.substr(0, 300);
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_TRUE(JavaRuns().empty());
  EXPECT_EQ(LeftBeside(), std::vector<std::wstring>{});
}

INSTANTIATE_TEST_SUITE_P(
    Steps, LaterFailureTest,
    ::testing::Values(LaterFailureCase{"CommandLineTooLongAfterTheJar",
                                       {{"jvm_flags", std::string(1000, 'f')}},
                                       {{L"JVM_FLAGS", std::wstring(32000, L'g')}},
                                       "LAUNCHER ERROR: Command line too long: "},
                      LaterFailureCase{"JavaMissingFromTheManifest",
                                       {{"java_bin_path", "jdk/bin/gone.exe"}},
                                       {},
                                       "LAUNCHER ERROR: Rlocation failed on "}),
    [](const ::testing::TestParamInfo<LaterFailureCase>& info) {
      return std::string(info.param.name);
    });

struct UnnormalizableCase {
  const char* name;
  std::string entry;
  std::wstring reason;
};
void PrintTo(const UnnormalizableCase& c, std::ostream* os) { *os << c.name; }

class UnnormalizableEntryTest : public ClasspathJarFixture,
                                public ::testing::WithParamInterface<UnnormalizableCase> {};

// Absolute entries pass the runfiles lookup unchanged, so they come from the
// launch data itself.
TEST_P(UnnormalizableEntryTest, StopsTheLaunch) {
  Stamp({}, {{"classpath", GetParam().entry}});
  ProcessResult r = Run();
  EXPECT_EQ(r.err, LauncherError(L"Failed to normalize " + Wide(GetParam().entry) + L": " +
                                 GetParam().reason) +
                       LauncherError(L"CreateClasspathJar failed"));
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_TRUE(JavaRuns().empty());
  EXPECT_EQ(LeftBeside(), std::vector<std::wstring>{});
}

INSTANTIATE_TEST_SUITE_P(Entries, UnnormalizableEntryTest,
                         ::testing::Values(UnnormalizableCase{"NetworkPath",
                                                              "\\\\server\\share\\x.jar",
                                                              L"network paths are unsupported"},
                                           UnnormalizableCase{"UnixPath", "/usr/share/java/x.jar",
                                                              L"Unix-style paths are unsupported"}),
                         [](const ::testing::TestParamInfo<UnnormalizableCase>& info) {
                           return std::string(info.param.name);
                         });

// A launcher whose name is so long that the jar's name (the name, a dash,
// the run id and "-classpath.jar") is longer than a file name may be, while
// the junction directory's (the name, ".exe.j-" and the run id) is not. It
// sits in the root of D: so that its own path is short enough to start. The
// junction directory made before the jar goes again.
TEST_F(ClasspathJarFixture, JarThatCannotBeWrittenStopsTheLaunchAndLeavesNothing) {
  const std::wstring unique = tmp.path().substr(tmp.path().find_last_of(L'\\') + 1);
  const std::wstring name = unique + std::wstring(235 - unique.size(), L'n');
  const std::wstring stem = L"D:\\" + name;
  launcher = stem + L".exe";
  struct Cleanup {
    std::wstring path;
    ~Cleanup() { DeleteFileW(path.c_str()); }
  } cleanup{launcher};
  StampLauncher(launcher, {{"binary_type", "Java"},
                           {"workspace_name", "ws"},
                           {"symlink_runfiles_enabled", "0"},
                           {"java_bin_path", Utf8(java)},
                           {"java_start_class", "Main"},
                           {"jvm_flags", ""},
                           {"classpath", "D:\\x.jar"}});
  ProcessResult r = Run();
  const std::string prefix = "LAUNCHER ERROR: Couldn't create classpath jar: " + Utf8(stem) + "-";
  const std::string suffix = "-classpath.jar\r\n";
  ASSERT_EQ(r.err.size(), prefix.size() + 10 + suffix.size()) << r.err;
  EXPECT_EQ(r.err.substr(0, prefix.size()), prefix);
  EXPECT_EQ(r.err.substr(prefix.size() + 10), suffix);
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_TRUE(JavaRuns().empty());
  std::vector<std::wstring> left;
  for (const std::wstring& entry : NamesIn(L"D:")) {
    if (AsciiLower(entry).rfind(AsciiLower(name), 0) == 0) left.push_back(entry);
  }
  EXPECT_EQ(left, std::vector<std::wstring>{name + L".exe"});
}

TEST_F(ClasspathJarFixture, EntryOnAnotherDriveGoesThroughJunction) {
  DriveDDir other(tmp);
  MakeDirs(other / L"lib");
  WriteFileBytes(other / L"lib\\x.jar", "PK");
  Stamp({other / L"lib\\x.jar"});
  ProcessResult r = Run();
  if (JunctionsWork()) {
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0u);
    JarRunFiles files = FilesOfJavaRun();
    EXPECT_EQ(ManifestJavaFound(), kVersionLine + "Class-Path: app.exe.j-" +
                                       Utf8(AsciiLower(files.run_id)) + "/0/x.jar\r\n");
    EXPECT_EQ(LeftBeside(), std::vector<std::wstring>{});
    EXPECT_EQ(ReadFileBytes(other / L"lib\\x.jar"), "PK");
    return;
  }
  // Wine: the junction cannot be made; the launch stops with the junction's
  // own error text and removes what it made.
  const std::string before =
      "LAUNCHER ERROR: CreateClasspathJar failed: ERROR: "
      "src/main/native/windows/file(467): DeviceIoControl(\\\\?\\" +
      Utf8(AsciiLower(bin)) + "\\app.exe.j-";
  ASSERT_GT(r.err.size(), before.size() + 10) << r.err;
  const std::wstring junction_dir =
      AsciiLower(bin) + L"\\app.exe.j-" + Wide(r.err.substr(before.size(), 10));
  EXPECT_EQ(r.err, LauncherError(L"CreateClasspathJar failed: ERROR: "
                                 L"src/main/native/windows/file(467): DeviceIoControl(\\\\?\\" +
                                 junction_dir + L"\\0): " + Wide(SystemText(ERROR_NOT_SUPPORTED))));
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_EQ(LeftBeside(), std::vector<std::wstring>{});
  EXPECT_TRUE(JavaRuns().empty());
  EXPECT_EQ(ReadFileBytes(other / L"lib\\x.jar"), "PK");
}

TEST_F(ClasspathJarFixture, EntryInRootOfAnotherDriveStops) {
  Stamp({L"D:\\x.jar"});
  ProcessResult r = Run();
  EXPECT_EQ(r.err, LauncherError(L"CreateClasspathJar failed: ERROR: "
                                 L"src/main/native/windows/file(243): CreateJunction(d:): "
                                 L"expected an absolute Windows path for junction_target"));
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_EQ(LeftBeside(), std::vector<std::wstring>{});
  EXPECT_TRUE(JavaRuns().empty());
}

// ---- Junctions (real ones only) ----

TEST_F(ClasspathJarFixture, OneJunctionPerDirectoryOnAnotherDrive) {
  if (!JunctionsWork()) GTEST_SKIP() << kNoJunctions;
  DriveDDir other(tmp);
  for (const wchar_t* file : {L"lib\\a.jar", L"lib\\b.jar", L"other\\c.jar", L"classes\\C.class"}) {
    WriteFileBytes(other / file, "kept");
  }
  Stamp(
      {other / L"lib\\a.jar", other / L"other\\c.jar", other / L"lib\\b.jar", other / L"classes"});
  ProcessResult r = Run();
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0u);
  JarRunFiles files = FilesOfJavaRun();
  std::string j = "app.exe.j-" + Utf8(AsciiLower(files.run_id));
  EXPECT_EQ(Unfolded(ManifestJavaFound()), kVersionLine + "Class-Path: " + j + "/0/a.jar " +
                                                    j + "/1/c.jar " + j + "/0/b.jar " + j +
                                                    "/2/classes/\r\n");
  // The junctions are gone and their targets are untouched.
  EXPECT_EQ(LeftBeside(), std::vector<std::wstring>{});
  for (const wchar_t* file : {L"lib\\a.jar", L"lib\\b.jar", L"other\\c.jar", L"classes\\C.class"}) {
    EXPECT_EQ(ReadFileBytes(other / file), "kept") << Utf8(file);
  }
}

// ---- A launcher in the root of a drive ----

TEST_F(ClasspathJarFixture, LauncherInDriveRoot) {
  DriveDDir lib(tmp);
  const std::wstring stem = L"D:\\" + lib.name + L"-app";
  struct Cleanup {
    std::wstring stem;
    ~Cleanup() {
      for (const wchar_t* suffix : {L".exe", L".exe.runfiles_manifest"}) {
        DeleteFileW((stem + suffix).c_str());
      }
    }
  } cleanup{stem};
  WriteFileBytes(lib / L"a.jar", "PK");
  launcher = stem + L".exe";
  Stamp({lib / L"a.jar", L"D:\\"});
  ProcessResult r = Run();
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0u);
  const std::wstring jar_path = JavaRun().argv.at(2);
  EXPECT_EQ(jar_path.substr(0, stem.size() + 1), stem + L"-");
  EXPECT_EQ(ManifestJavaFound(),
            kVersionLine + "Class-Path: " + Utf8(AsciiLower(lib.name)) + "/a.jar ./\r\n");
  std::vector<std::wstring> left;
  for (const std::wstring& name : NamesIn(L"D:")) {
    if (name.rfind(lib.name + L"-app", 0) == 0) left.push_back(name);
  }
  EXPECT_EQ(left, (std::vector<std::wstring>{lib.name + L"-app.exe",
                                             lib.name + L"-app.exe.runfiles_manifest"}));
}

}  // namespace
}  // namespace zorvu::testing
