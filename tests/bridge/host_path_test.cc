// Host paths: the drive-link rewrite and the walk up to an existing parent
// as tables, and Wine's own mapping for real.
#include "tools/bridge/host_path.h"

#include <set>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/test_support.h"

namespace zorvu::bridge {
namespace {

using zorvu::testing::TempDir;
using zorvu::testing::Utf8;

// The row with "c:x" shares the link's text but goes on without a slash, and the row with "/q"
// holds the link further in; both must stay as they are.
TEST(BridgeWithRealDriveRootTest, ReplacesOnlyAWholeLeadingLink) {
  const DriveRoots roots = {{"/p/dosdevices/c:", "/p/drive_c"}, {"/p/dosdevices/d:", "/data"}};
  const std::vector<std::pair<std::string, std::string>> table = {
      {"/p/dosdevices/c:/x/y", "/p/drive_c/x/y"},
      {"/p/dosdevices/c:", "/p/drive_c"},
      {"/p/dosdevices/d:/", "/data/"},
      {"/p/dosdevices/c:x", "/p/dosdevices/c:x"},
      {"/q/p/dosdevices/c:/x", "/q/p/dosdevices/c:/x"},
      {"/tmp/x", "/tmp/x"},
  };
  for (const auto& [mapped, real] : table)
    EXPECT_EQ(WithRealDriveRoot(mapped, roots), real) << mapped;
}

// Like Wine: a path maps while its parent exists.
bool FakeWine(const std::wstring& path, std::string* host) {
  // Stands in for the file system, so the tables need no real directories.
  static const std::set<std::wstring> existing = {L"C:\\", L"C:\\a", L"\\\\?\\C:\\"};
  size_t slash = path.find_last_of(L'\\');
  std::wstring parent = path.substr(0, slash);
  if (parent.size() == 2 || parent == L"\\\\?\\C:") parent += L"\\";
  if (existing.count(path) == 0 && existing.count(parent) == 0) return false;
  std::string text = Utf8(path.substr(path.find(L':') + 1));
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  *host = "/c" + text;
  return true;
}

// In the second row FakeWine refuses the full path and C:\a\new\deeper, but maps C:\a\new because
// C:\a exists; the remaining names must be added with '/'. The third row also keeps its trailing
// separator.
TEST(BridgeMapBelowExistingParentTest, AppendsWhatDoesNotExistYet) {
  const std::vector<std::pair<std::wstring, std::string>> table = {
      {L"C:\\a\\f.txt", "/c/a/f.txt"},
      {L"C:\\a\\new\\deeper\\f \u00e9.txt", "/c/a/new/deeper/f \xc3\xa9.txt"},
      {L"C:\\new\\dir\\", "/c/new/dir/"},
      {L"\\\\?\\C:\\new\\x", "/c/new/x"},
  };
  for (const auto& [path, host] : table) {
    std::string out;
    ASSERT_TRUE(MapBelowExistingParent(path, FakeWine, &out)) << Utf8(path);
    EXPECT_EQ(out, host) << Utf8(path);
  }
}

// No path on Q: is in the set, so the walk must end with false at the root.
TEST(BridgeMapBelowExistingParentTest, FailsForADriveWineDoesNotKnow) {
  std::string out;
  EXPECT_FALSE(MapBelowExistingParent(L"Q:\\x\\y", FakeWine, &out));
  EXPECT_FALSE(MapBelowExistingParent(L"Q:\\", FakeWine, &out));
}

// ---- Wine's mapping, for real ----

class BridgeWineHostPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    to_host = FindWineHostPaths();
    // A fatal failure in SetUp keeps the test body from running, so Map is not called with an
    // empty function.
    ASSERT_TRUE(to_host) << "kernel32 has no wine_get_unix_file_name";
  }
  std::string Map(const std::wstring& path) {
    std::string out;
    EXPECT_TRUE(to_host(path, &out)) << Utf8(path);
    return out;
  }
  HostPathFn to_host;
};

TEST_F(BridgeWineHostPathsTest, DriveZIsTheHostRoot) {
  EXPECT_EQ(Map(L"Z:\\tmp\\a b \u00e9"), "/tmp/a b \xc3\xa9");
  EXPECT_EQ(Map(L"Z:/tmp/x/../y"), "/tmp/y");
  EXPECT_EQ(Map(L"\\\\?\\Z:\\tmp\\y"), "/tmp/y");
  EXPECT_EQ(Map(L"Z:\\zorvu-no-such-dir\\deeper\\f.txt"), "/zorvu-no-such-dir/deeper/f.txt");
}

TEST_F(BridgeWineHostPathsTest, OtherDrivesGoThroughTheirLinks) {
  TempDir dir;
  std::string mapped = Map(dir.path());
  // The first name after /dosdevices/ has to be c:, so the temporary directory must lie on drive
  // C.
  ASSERT_EQ(mapped.find("/dosdevices/c:/"), mapped.find("/dosdevices/")) << mapped;
  std::vector<std::string> links = DriveLinks(to_host);
  ASSERT_FALSE(links.empty());
  // Adding 2 keeps "c:" and drops the slash: /p/dosdevices/c:/x gives /p/dosdevices/c:.
  EXPECT_EQ(links[0], mapped.substr(0, mapped.find("c:/") + 2));
}

}  // namespace
}  // namespace zorvu::bridge
