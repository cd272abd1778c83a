/*
 * Leaves the started mark, then runs either the requested child case or the gtest suite.
 */
#include "gtest/gtest.h"
#include "tests/support/test_support.h"

int main(int argc, char** argv) {
  zorvu::testing::LeaveStartedMark();
  zorvu::testing::RunChildCaseIfRequested();
  ::testing::InitGoogleTest(&argc, argv);
  return zorvu::testing::RecordResultInMark(RUN_ALL_TESTS());
}
