// The classpath jar as its users meet it: a stamped Java launcher whose
// classpath is over the limit, the manifest that the jar tool is given, the
// files left or removed, and the messages when making the jar fails.
#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/classpath_jar/jar_fixture.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {
namespace {

// These tests start a stamped launcher and judge it by its error text and exit code, by what the
// recording jar and java tools noted, and by the names left beside the launcher. Stamp writes the
// launcher and its launch data, Run starts it, and JarRuns, JavaRuns and LeftBeside are read
// afterwards. A recorded run's files list runs parallel to its argv, so files[3] is the content of
// the file named by argv[3]. The jar, its manifest and the junction directory share one run id,
// from which the tests work out one name from another.
const std::string kVersionLine = "Manifest-Version: 1.0\r\n";
// A zip with no entries is just its end record: the four signature bytes and 18 zero bytes, 22 in
// all. The zeros are built by count because a plain literal would end at the first NUL.
const std::string kEmptyZip = std::string("PK\x05\x06", 4) + std::string(18, '\0');

// A manifest with its continuation lines joined again, as a JVM reads it.
std::string Unfolded(const std::string& manifest) {
  // Dropping each CRLF together with the one space after it restores the text, while a CRLF that
  // ends an attribute stays. The trip through wide characters is only there because ReplaceAll
  // works on them.
  return Utf8(ReplaceAll(Wide(manifest), L"\r\n ", L""));
}

// A directory of the test's own on drive D:, removed with everything in it.
class DriveDDir {
 public:
  // Takes the last component of the unique temporary path, so a path ending in \abc gives D:\abc,
  // and parallel runs do not meet on the shared drive.
  explicit DriveDDir(const TempDir& unique)
      : name(unique.path().substr(unique.path().find_last_of(L'\\') + 1)), dir(L"D:\\" + name) {
    MakeDirs(dir);
  }
  ~DriveDDir() { RemoveTree(dir); }
  const std::wstring& path() const { return dir; }
  std::wstring operator/(const std::wstring& relative) const { return dir + L"\\" + relative; }

  // Must stay declared before dir: members are initialized in declaration order, and dir is built
  // from name.
  const std::wstring name;

 private:
  const std::wstring dir;
};

// ---- The manifest the jar tool is given ----

struct ManifestCase {
  // Becomes the last part of the GoogleTest name, so it must be unique within the table and hold
  // only letters, digits and underscores.
  const char* name;
  std::vector<std::wstring> entries;  // "<root>" stands for the test's directory
  std::vector<std::wstring> dirs;     // directories made under the root first
  std::string class_path_lines;       // what follows the version line
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type; without it a failure would print the raw bytes of the case.
void PrintTo(const ManifestCase& c, std::ostream* os) { *os << c.name; }

class ManifestTest : public ClasspathJarFixture,
                     public ::testing::WithParamInterface<ManifestCase> {};

TEST_P(ManifestTest, JarToolGetsManifest) {
  // The directories have to exist before the launch, because the launcher looks at the disk: an
  // existing directory gets a closing slash in Class-Path, a missing one is written like a jar.
  for (const std::wstring& dir : GetParam().dirs) MakeDirs(root + L"\\" + dir);
  std::vector<std::wstring> entries;
  for (const std::wstring& entry : GetParam().entries) {
    entries.push_back(ReplaceAll(entry, L"<root>", root));
  }
  Stamp(entries);
  ProcessResult r = Run();
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0u);
  std::vector<FakeRecord> runs = JarRuns();
  ASSERT_EQ(runs.size(), 1u);
  // The jar's path is the one name the test cannot foresee, as it holds the run id; the manifest's
  // name follows from it.
  JarRunFiles files = FilesOf(runs[0].argv.at(2));
  // In cvfm the f comes before the m, so the jar to write must be named before the manifest to
  // read.
  EXPECT_EQ(runs[0].argv, (std::vector<std::wstring>{root + L"\\jdk\\bin\\recorded_jar.exe",
                                                     L"cvfm", files.jar, files.manifest}));
  // Compares the copy recorded while the tool ran, since the manifest itself is deleted by the
  // time Run returns.
  EXPECT_EQ(runs[0].files[3], kVersionLine + GetParam().class_path_lines);
}

// "Class-Path: " has 12 characters, so 59 more make 71, the most that stay on one line; a 60th
// goes to a continuation line.
const std::wstring k59(59, L'x');

// Absolute entries are written relative to the jar's directory, <root>\bin, in lower case, with
// the UTF-8 bytes of blanks and non-ASCII letters as percent groups. Relative entries keep their
// form, except that a backslash becomes a slash and a given slash becomes %2F. Lines are cut after
// 71 characters without regard to content: 12 + 57 + "%2" is 71, so "0z" starts the next line. A
// continuation line holds its leading space and 71 more: in ThreeLines the second has 42 + 1 + 28,
// leaving 22 of the 50 c's for the third.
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

TEST_F(ClasspathJarFixture, JarManifestAndJunctionDirectoryGoAfterJava) {
  Stamp({root + L"\\bin\\app.exe.runfiles\\ws\\a.jar"});
  // An exit code other than 0 and 1 shows that java's own code is passed on, and that the clean-up
  // happens even when java fails.
  ProcessResult r = Run({{L"FAKE_EXIT_CODE_JAVA", L"7"}});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 7u);
  JarRunFiles files = FilesOfJarRun();
  std::vector<FakeRecord> java_runs = JavaRuns();
  ASSERT_EQ(java_runs.size(), 1u);
  EXPECT_EQ(java_runs[0].argv,
            (std::vector<std::wstring>{java, L"-classpath", files.jar, L"Main"}));
  // The jar was there while java ran.
  EXPECT_EQ(java_runs[0].files[2], kEmptyZip);
  EXPECT_EQ(LeftBeside(), std::vector<std::wstring>{});
}

// ---- Failures ----

TEST_F(ClasspathJarFixture, FailingJarLeavesManifestAndJunctionDirectory) {
  Stamp({root + L"\\bin\\app.exe.runfiles\\ws\\a.jar"});
  // The jar tool's code 5 must not come through: the launcher reports the failure itself and ends
  // with 1.
  ProcessResult r = Run({{L"FAKE_EXIT_CODE_RECORDED_JAR", L"5"}});
  JarRunFiles files = FilesOfJarRun();
  EXPECT_EQ(r.err, LauncherError(L"Couldn't create classpath jar: " + files.jar));
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_TRUE(JavaRuns().empty());
  EXPECT_EQ(ReadFileBytes(files.manifest),
            kVersionLine + "Class-Path: app.exe.runfiles/ws/a.jar\r\n");
  EXPECT_TRUE(IsDirectory(files.junction_dir));
  EXPECT_EQ(NamesIn(files.junction_dir), std::vector<std::wstring>{});
  // The manifest comes first because '-' sorts before '.'. The run id keeps its case in the
  // manifest's name but is lowered in the junction directory's.
  EXPECT_EQ(LeftBeside(), (std::vector<std::wstring>{L"app-" + files.run_id + L".jar_manifest",
                                                     L"app.exe.j-" + AsciiLower(files.run_id)}));
}

TEST_F(ClasspathJarFixture, JarThatCannotStartStopsTheLaunch) {
  std::wstring missing = root + L"\\jdk\\bin\\missing.exe";
  Stamp({root + L"\\a.jar"}, {{"jar_bin_path", Utf8(missing)}});
  ProcessResult r = Run();
  std::vector<std::wstring> left = LeftBeside();
  ASSERT_EQ(left.size(), 2u);
  // The tool never ran, so no record names the jar. Its path is worked out from the manifest left
  // behind: app-<id>.jar_manifest gives app-<id>-classpath.jar.
  JarRunFiles files =
      FilesOf(bin + L"\\" + ReplaceAll(left[0], L".jar_manifest", L"-classpath.jar"));
  EXPECT_EQ(left[1], L"app.exe.j-" + AsciiLower(files.run_id));
  // Two reports follow each other: the failed process start with the system's text for error 2,
  // then the step that needed the process.
  EXPECT_EQ(r.err,
            LauncherError(L"Cannot launch process: \"" + missing + L"\" cvfm " +
                          QuoteForTest(files.jar) + L" " + QuoteForTest(files.manifest) +
                          L"\nReason: (error: 2): " + Wide(SystemText(ERROR_FILE_NOT_FOUND))) +
                LauncherError(L"Couldn't create classpath jar: " + files.jar));
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_TRUE(JavaRuns().empty());
}

// Only a failed jar run leaves what it was given; after any other failure
// once the junction directory and the jar manifest are made (and the jar,
// for a command line found too long after it), nothing stays.
struct LaterFailureCase {
  const char* name;
  LaunchRecords extra;
  EnvChanges env;
  std::string report_start;
  // Tells whether the failure came before the jar tool was started (0) or after it had done its
  // work (1).
  size_t jar_runs;
};
void PrintTo(const LaterFailureCase& c, std::ostream* os) { *os << c.name; }

class LaterFailureTest : public ClasspathJarFixture,
                         public ::testing::WithParamInterface<LaterFailureCase> {};

TEST_P(LaterFailureTest, LeavesNothingBesideTheLauncher) {
  const LaterFailureCase& c = GetParam();
  Stamp({root + L"\\bin\\app.exe.runfiles\\ws\\a.jar"}, c.extra);
  ProcessResult r = Run(c.env);
  // Only the start is compared, as the rest of the report varies; a shorter text also counts as
  // different. The printed part is capped because the report may be very long.
  EXPECT_EQ(r.err.compare(0, c.report_start.size(), c.report_start), 0) << r.err.substr(0, 300);
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_EQ(JarRuns().size(), c.jar_runs);
  if (c.jar_runs == 1) {
    EXPECT_EQ(JarRuns()[0].files[3].substr(0, kVersionLine.size()), kVersionLine);
  }
  EXPECT_TRUE(JavaRuns().empty());
  EXPECT_EQ(LeftBeside(), std::vector<std::wstring>{});
}

// A Windows command line may hold 32,767 characters. Neither set of flags passes that alone, but
// 1,000 + 32,000 does, and since they are meant for java the launch fails only after the jar is
// made. In the other case the relative tool path goes through the runfiles lookup, which fails
// before any tool can start.
INSTANTIATE_TEST_SUITE_P(
    Steps, LaterFailureTest,
    ::testing::Values(LaterFailureCase{"CommandLineTooLongAfterTheJar",
                                       {{"jvm_flags", std::string(1000, 'f')}},
                                       {{L"JVM_FLAGS", std::wstring(32000, L'g')}},
                                       "LAUNCHER ERROR: Command line too long: ",
                                       1},
                      LaterFailureCase{"JarToolMissingFromTheManifest",
                                       {{"jar_bin_path", "jdk/bin/gone.exe"}},
                                       {},
                                       "LAUNCHER ERROR: Rlocation failed on ",
                                       0}),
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
  // The inner step names the entry exactly as given, then the caller reports its own failure, so
  // both lines are expected in this order.
  EXPECT_EQ(r.err, LauncherError(L"Failed to normalize " + Wide(GetParam().entry) + L": " +
                                 GetParam().reason) +
                       LauncherError(L"CreateClasspathJar failed"));
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_TRUE(JarRuns().empty());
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

// A launcher whose name is so long that the manifest's name (the name, a
// dash, the run id and ".jar_manifest") is longer than a file name may be.
// It sits in the root of D: so that its own path is short enough to start.
TEST_F(ClasspathJarFixture, ManifestThatCannotBeWrittenStopsTheLaunch) {
  const std::wstring unique = tmp.path().substr(tmp.path().find_last_of(L'\\') + 1);
  // The stem is 240 characters after the drive, so the launcher's name has 244, which a file name
  // may have, while the manifest's has 240 + 1 + 10 + 13 = 264, over the limit of 255. The unique
  // part must not exceed 240, or the unsigned subtraction wraps.
  const std::wstring stem = L"D:\\" + unique + std::wstring(240 - unique.size(), L'n');
  // Run starts whatever this fixture member names, so it must be set before Run.
  launcher = stem + L".exe";
  // The launcher lies outside the fixture's directory and needs its own removal. A destructor does
  // it even when an ASSERT returns early.
  struct Cleanup {
    std::wstring path;
    ~Cleanup() { DeleteFileW(path.c_str()); }
  } cleanup{launcher};
  // Stamped directly, with an absolute classpath entry: a runfiles manifest beside this launcher
  // would need a name of 244 + 18 = 262 characters, itself too long.
  StampLauncher(launcher, {{"binary_type", "Java"},
                           {"workspace_name", "ws"},
                           {"symlink_runfiles_enabled", "0"},
                           {"java_bin_path", Utf8(java)},
                           {"jar_bin_path", Utf8(jar)},
                           {"java_start_class", "Main"},
                           {"jvm_flags", ""},
                           {"classpath", "D:\\x.jar"}});
  ProcessResult r = Run();
  const std::string prefix =
      "LAUNCHER ERROR: Couldn't write jar manifest file: \\\\?\\" + Utf8(stem) + "-";
  const std::string suffix = ".jar_manifest\r\n";
  // The run id is 10 characters that the test cannot know, so the size and the text on both sides
  // of it are checked. The size check also keeps the substr calls below in range.
  ASSERT_EQ(r.err.size(), prefix.size() + 10 + suffix.size()) << r.err;
  EXPECT_EQ(r.err.substr(0, prefix.size()), prefix);
  EXPECT_EQ(r.err.substr(prefix.size() + 10), suffix);
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_TRUE(JarRuns().empty());
  EXPECT_TRUE(JavaRuns().empty());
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
    JarRunFiles files = FilesOfJarRun();
    // No relative path leads from one drive to another, so the entry's directory is linked as 0
    // inside the junction directory and the jar is named through that link.
    EXPECT_EQ(JarRuns().at(0).files[3], kVersionLine + "Class-Path: app.exe.j-" +
                                            Utf8(AsciiLower(files.run_id)) + "/0/x.jar\r\n");
    EXPECT_EQ(LeftBeside(), std::vector<std::wstring>{});
    // Clean-up has to remove the link itself; deleting through it would take the user's own file.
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
  // With no jar run to ask, the run id is read from the error text, right after the known start,
  // and then used to check the whole message.
  const std::wstring junction_dir =
      AsciiLower(bin) + L"\\app.exe.j-" + Wide(r.err.substr(before.size(), 10));
  EXPECT_EQ(r.err, LauncherError(L"CreateClasspathJar failed: ERROR: "
                                 L"src/main/native/windows/file(467): DeviceIoControl(\\\\?\\" +
                                 junction_dir + L"\\0): " + Wide(SystemText(ERROR_NOT_SUPPORTED))));
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_EQ(LeftBeside(), std::vector<std::wstring>{});
  EXPECT_TRUE(JarRuns().empty());
  EXPECT_TRUE(JavaRuns().empty());
  EXPECT_EQ(ReadFileBytes(other / L"lib\\x.jar"), "PK");
}

TEST_F(ClasspathJarFixture, EntryInRootOfAnotherDriveStops) {
  // The directory to link would be the drive's root, which reaches the junction step as "d:", and
  // that is refused as a target because it is not an absolute path.
  Stamp({L"D:\\x.jar"});
  ProcessResult r = Run();
  EXPECT_EQ(r.err, LauncherError(L"CreateClasspathJar failed: ERROR: "
                                 L"src/main/native/windows/file(243): CreateJunction(d:): "
                                 L"expected an absolute Windows path for junction_target"));
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_EQ(LeftBeside(), std::vector<std::wstring>{});
  EXPECT_TRUE(JarRuns().empty());
}

// ---- Junctions (real ones only) ----

TEST_F(ClasspathJarFixture, OneJunctionPerDirectoryOnAnotherDrive) {
  if (!JunctionsWork()) GTEST_SKIP() << kNoJunctions;
  DriveDDir other(tmp);
  for (const wchar_t* file : {L"lib\\a.jar", L"lib\\b.jar", L"other\\c.jar", L"classes\\C.class"}) {
    WriteFileBytes(other / file, "kept");
  }
  // Numbers go to directories in order of first use: lib is 0, other is 1, and the second jar in
  // lib uses 0 again. The classes directory is reached through a link to its parent, so it becomes
  // 2/classes/.
  Stamp(
      {other / L"lib\\a.jar", other / L"other\\c.jar", other / L"lib\\b.jar", other / L"classes"});
  ProcessResult r = Run();
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0u);
  JarRunFiles files = FilesOfJarRun();
  std::string j = "app.exe.j-" + Utf8(AsciiLower(files.run_id));
  // Four entries with the junction prefix run past 71 characters, so the lines are joined before
  // comparing.
  EXPECT_EQ(Unfolded(JarRuns().at(0).files[3]), kVersionLine + "Class-Path: " + j + "/0/a.jar " +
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
  // Starts with the unique name, so that the files in the shared drive root can be told from
  // others, and ends in -app to differ from the library directory.
  const std::wstring stem = L"D:\\" + lib.name + L"-app";
  struct Cleanup {
    std::wstring stem;
    ~Cleanup() {
      // Stamp also leaves a runfiles manifest beside the launcher, so both files must go.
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
  std::vector<FakeRecord> runs = JarRuns();
  ASSERT_EQ(runs.size(), 1u);
  const std::wstring& jar_path = runs[0].argv.at(2);
  EXPECT_EQ(jar_path.substr(0, stem.size() + 1), stem + L"-");
  EXPECT_EQ(runs[0].files[3],
            kVersionLine + "Class-Path: " + Utf8(AsciiLower(lib.name)) + "/a.jar ./\r\n");
  std::vector<std::wstring> left;
  // The root of D: may hold unrelated names, so only those with this launcher's prefix count. What
  // remains must be the two files that the test itself put there.
  for (const std::wstring& name : NamesIn(L"D:")) {
    if (name.rfind(lib.name + L"-app", 0) == 0) left.push_back(name);
  }
  EXPECT_EQ(left, (std::vector<std::wstring>{lib.name + L"-app.exe",
                                             lib.name + L"-app.exe.runfiles_manifest"}));
}

}  // namespace
}  // namespace zorvu::testing
