// The launcher's stand-ins for libstdc++'s allocation functions and failure
// helpers: every failure path ends the run as an uncaught exception did, and
// the nothrow forms still return null.
#include <cstdint>
#include <ostream>
#include <string>

#include "gtest/gtest.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {
namespace {

constexpr char kInternalFailure[] = "LAUNCHER ERROR: internal failure: unexpected exception\r\n";

// What one path must leave behind. Where the run is ended, out is empty, because the probe prints
// only after the allocation or call has returned.
struct ProbeCase {
  const char* path;
  uint32_t exit_code;
  std::string out;
  std::string err;
};
void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.path; }

class StandInsTest : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(StandInsTest, EndsTheRunAsBefore) {
  const ProbeCase& expected = GetParam();
  const ProcessResult r =
      RunProcess(CommandLineOf({BuiltProgram(L"stand_ins_probe.exe"), Wide(expected.path)}));
  EXPECT_EQ(r.exit_code, expected.exit_code);
  EXPECT_EQ(r.out, expected.out);
  EXPECT_EQ(r.err, expected.err);
}

// Failures of the throwing forms and the library's own checks end with code 3 and the message; the
// nothrow forms print "null" and exit with 0. In "0 allocated" the 0 is the address modulo 64, so
// the over-aligned form kept its alignment.
INSTANTIATE_TEST_SUITE_P(Paths, StandInsTest,
                         ::testing::Values(ProbeCase{"new", 0, "allocated", ""},
                                           ProbeCase{"new-huge", 3, "", kInternalFailure},
                                           ProbeCase{"new-scalar-huge", 3, "", kInternalFailure},
                                           ProbeCase{"nothrow-huge", 0, "null", ""},
                                           ProbeCase{"nothrow-scalar-huge", 0, "null", ""},
                                           ProbeCase{"aligned", 0, "0 allocated", ""},
                                           ProbeCase{"aligned-huge", 3, "", kInternalFailure},
                                           ProbeCase{"aligned-nothrow-huge", 0, "null", ""},
                                           ProbeCase{"string-reserve", 3, "", kInternalFailure},
                                           ProbeCase{"vector-reserve", 3, "", kInternalFailure},
                                           ProbeCase{"string-at", 3, "", kInternalFailure},
                                           ProbeCase{"empty-function", 3, "", kInternalFailure}),
                         [](const ::testing::TestParamInfo<ProbeCase>& info) {
                           // gtest allows no dash in a test name, so "new-huge" becomes "newhuge".
                           // Paths that differ only in dashes would collide.
                           std::string name;
                           for (const char* c = info.param.path; *c != '\0'; ++c) {
                             if (*c != '-') name.push_back(*c);
                           }
                           return name;
                         });

// ---- The windowed start ----

// A copy of the windowed probe in a directory of its own, beside the user32
// stand-in, so that a box, the runtime's or the launcher's, shows in its record.
class WindowedStandInsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CopyFileOrFail(BuiltProgram(L"stand_ins_probe_windowed.exe"), probe());
    // The name given here must be that of the copy made above; it also comes back as the box's
    // title.
    user32 = InstallUser32StandIn(dir.path(), L"probe.exe");
  }
  std::wstring probe() const { return dir / L"probe.exe"; }
  ProcessResult Run(const char* path, bool without_standard_handles) {
    ProcessOptions options;
    options.env = user32.env;
    options.without_standard_handles = without_standard_handles;
    return RunProcess(CommandLineOf({probe(), Wide(path)}), options);
  }

  TempDir dir;
  User32StandIn user32;
};

TEST_F(WindowedStandInsTest, WithARedirectedStandardErrorTheFailureGoesThereAndNoBoxShows) {
  const ProcessResult r = Run("new-huge", false);
  EXPECT_EQ(r.exit_code, 3u);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, kInternalFailure);
  // An empty record lacks even the "loaded" line, so user32 was not loaded at all.
  EXPECT_EQ(User32Calls(user32), "");
}

TEST_F(WindowedStandInsTest, WithoutStandardHandlesTheFailureShowsInOneBoxOfItsOwn) {
  const ProcessResult r = Run("new-huge", true);
  EXPECT_EQ(r.exit_code, 3u);
  // No MessageBoxA or MessageBoxIndirect* line: the C runtime shows no box.
  EXPECT_EQ(User32Calls(user32),
            "loaded\nMessageBoxW title=probe.exe flags=16 "
            "text=LAUNCHER ERROR: internal failure: unexpected exception\n");
}

// Loading user32 must wait until there is a box to show. Without standard handles the probe's own
// output has nowhere to go, so the exit code and the record are what is checked.
TEST_F(WindowedStandInsTest, WithoutStandardHandlesAWorkingRunLoadsNoUser32) {
  const ProcessResult r = Run("new", true);
  EXPECT_EQ(r.exit_code, 0u);
  EXPECT_EQ(User32Calls(user32), "");
}

}  // namespace
}  // namespace zorvu::testing
