// The Windows half of host_check.sh, which prepares a work directory on the
// Linux side, runs this program under Wine and then checks what it left with
// the host's own tools. Run alone, it fails: it needs that work directory.
//
// - HostJvmStage lays out classes, jars and directories with blanks and
//   non-ASCII letters in their names, lets a stamped launcher write its
//   classpath jar, and leaves a copy of that jar (as java found it) and the
//   layout for the host's unzip, jar and java tools.
// - HostReparsePoint removes a junction directory that holds a Linux symbolic
//   link, which Wine shows as a reparse point (Wine makes no junctions).
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "launcher/execute/junction_directory.h"
#include "tests/classpath_jar/jar_fixture.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {
namespace {

// The work directory host_check.sh made, in Windows form (Z:\...).
std::wstring HostWork() {
  wchar_t value[32768];
  DWORD n = GetEnvironmentVariableW(L"ZORVU_HOST_WORK", value, 32768);
  return std::wstring(value, n < 32768 ? n : 0);
}

constexpr char kRunByScript[] = "ZORVU_HOST_WORK is not set: run tests/classpath_jar/host_check.sh";

struct HostEntry {
  const char* class_name;  // the class the host puts there
  bool is_directory;       // a classes directory, else a jar
  std::wstring path;       // below the stage root; empty for the root itself
};

// Long enough that the manifest's lines wrap, one of them inside a percent
// group.
const std::vector<HostEntry> kEntries = {
    {"E0", false, L"bin\\app.exe.runfiles\\ws\\lib\\main.jar"},
    {"E1", false, L"my libs\\b \u00fc \u00f1 \u20ac.jar"},
    {"E2", true, L"classes dir"},
    {"E3", true, L"bin"},
    {"E4", true, L""},
    {"E5", false,
     L"a rather long directory name with many blanks\\and a longer jar name \u00e9.jar"},
    {"E6", true, L"bin\\app.exe.runfiles\\ws\\classes"},
    {"E7", false, L"\U0001D11E notes.jar"},
};

class HostJvmStage : public ClasspathJarFixture {
 protected:
  void SetUp() override {}
};

TEST_F(HostJvmStage, LauncherWritesManifestForHostJvm) {
  ASSERT_FALSE(HostWork().empty()) << kRunByScript;
  UseRoot(HostWork() + L"\\jvm");
  std::vector<std::wstring> paths;
  std::string layout;
  for (const HostEntry& entry : kEntries) {
    std::wstring path = entry.path.empty() ? root : root + L"\\" + entry.path;
    MakeDirs(entry.is_directory ? path : path.substr(0, path.find_last_of(L'\\')));
    paths.push_back(path);
    layout += std::string(entry.class_name) + "\t" + (entry.is_directory ? "dir" : "jar") + "\t" +
              Utf8(entry.path.empty() ? L"." : ReplaceAll(entry.path, L"\\", L"/")) + "\n";
  }
  Stamp(paths);
  ProcessResult r = Run();
  ASSERT_EQ(r.err, "");
  ASSERT_EQ(r.exit_code, 0u);
  const std::string jar = JavaRun().files[2];
  const std::string manifest = ManifestOfJar(jar);
  // The JVM side checks that the entries work; here, that they are the ones
  // meant, and that the lines wrap.
  EXPECT_EQ(ReplaceAll(Wide(manifest), L"\r\n ", L""),
            L"Manifest-Version: 1.0\r\n"
            L"Class-Path: app.exe.runfiles/ws/lib/main.jar "
            L"../my%20libs/b%20%C3%BC%20%C3%B1%20%E2%82%AC.jar ../classes%20dir/ ./ ../ "
            L"../a%20rather%20long%20directory%20name%20with%20many%20blanks/"
            L"and%20a%20longer%20jar%20name%20%C3%A9.jar app.exe.runfiles/ws/classes/ "
            L"../%F0%9D%84%9E%20notes.jar\r\n");
  EXPECT_GT(std::count(manifest.begin(), manifest.end(), '\n'), 4);
  WriteFileBytes(root + L"\\bin\\classpath.jar", jar);
  WriteFileBytes(root + L"\\layout.tsv", layout);
}

CHILD_CASE(RemoveHostJunctionDirectory) {
  launcher::RemoveJunctionDirectory(HostWork() + L"\\walk\\jd");
}

TEST(HostReparsePoint, RemovalDoesNotEnterLinkedDirectory) {
  ASSERT_FALSE(HostWork().empty()) << kRunByScript;
  const std::wstring walk = HostWork() + L"\\walk";
  DWORD attributes = GetFileAttributesW((walk + L"\\jd\\0").c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(attributes & FILE_ATTRIBUTE_REPARSE_POINT) << "the link shows as no reparse point";
  ProcessResult r = RunChildCase("RemoveHostJunctionDirectory");
  // The link is the only entry tried: entering it would have tried its
  // target's lib\a.jar first. Wine's RemoveDirectoryW follows the link and
  // finds the target not empty (Windows takes a junction away), so the link
  // and with it the directory stay, each reported.
  const std::string not_empty =
      LauncherError(L"Failed to delete junction directory: (error: 145): " +
                    Wide(SystemText(ERROR_DIR_NOT_EMPTY)));
  EXPECT_EQ(r.err, not_empty + not_empty);
  EXPECT_EQ(r.exit_code, kChildCaseReturned);
  EXPECT_EQ(NamesIn(walk + L"\\jd"), std::vector<std::wstring>{L"0"});
  EXPECT_EQ(NamesIn(walk + L"\\target"), std::vector<std::wstring>{L"lib"});
  EXPECT_EQ(ReadFileBytes(walk + L"\\target\\lib\\a.jar"), "kept");
}

}  // namespace
}  // namespace zorvu::testing
