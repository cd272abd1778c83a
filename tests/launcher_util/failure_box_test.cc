// When a failure report goes to a message box instead of standard error:
// only for the windowed launcher that has neither a console nor a usable
// standard error.
#include <ostream>
#include <string>

#include "gtest/gtest.h"
#include "launcher/util/failure_box.h"

namespace zorvu::testing {
namespace {

using launcher::Subsystem;

// The three facts the rule depends on, and whether a box is the right answer for them.
struct BoxCase {
  Subsystem subsystem;
  bool has_console;
  bool standard_error_usable;
  bool box;
};

// Spells a failing case out in words, where GoogleTest would otherwise print the raw bytes of the
// struct.
void PrintTo(const BoxCase& c, std::ostream* out) {
  *out << (c.subsystem == Subsystem::kWindows ? "windowed" : "console")
       << (c.has_console ? " with a console" : " without a console")
       << (c.standard_error_usable ? ", standard error usable" : ", no standard error");
}

class FailureBoxRuleTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(FailureBoxRuleTest, OnlyWhenNobodyCanReadStandardError) {
  const BoxCase& c = GetParam();
  // The rule takes its facts as arguments, so every combination can be tried here without a
  // windowed program or a missing console.
  EXPECT_EQ(launcher::FailuresGoToABox(c.subsystem, c.has_console, c.standard_error_usable), c.box);
}

// Two values for each of three facts give eight cases, all listed. Only the first expects a box;
// changing any one of its facts sends the report back to standard error.
INSTANTIATE_TEST_SUITE_P(Cases, FailureBoxRuleTest,
                         ::testing::Values(BoxCase{Subsystem::kWindows, false, false, true},
                                           BoxCase{Subsystem::kWindows, false, true, false},
                                           BoxCase{Subsystem::kWindows, true, false, false},
                                           BoxCase{Subsystem::kWindows, true, true, false},
                                           BoxCase{Subsystem::kConsole, false, false, false},
                                           BoxCase{Subsystem::kConsole, false, true, false},
                                           BoxCase{Subsystem::kConsole, true, false, false},
                                           BoxCase{Subsystem::kConsole, true, true, false}),
                         [](const ::testing::TestParamInfo<BoxCase>& info) {
                           // Joins one word for each fact, as in "WindowedNoConsoleNoStderr". All
                           // three are needed, since test names within a suite must be unique and
                           // may not hold spaces.
                           const BoxCase& c = info.param;
                           return std::string(c.subsystem == Subsystem::kWindows ? "Windowed"
                                                                                 : "Console") +
                                  (c.has_console ? "Console" : "NoConsole") +
                                  (c.standard_error_usable ? "Stderr" : "NoStderr");
                         });

TEST(OwnSubsystemTest, ATestProgramIsAConsoleProgram) {
  // Asks about the running program itself, so this holds only while the test is linked as a
  // console program.
  EXPECT_EQ(launcher::OwnSubsystem(), Subsystem::kConsole);
}

}  // namespace
}  // namespace zorvu::testing
