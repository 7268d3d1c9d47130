// GoogleTest's main for a program that CTest runs as one test. A skipped test
// leaves GoogleTest's exit code at 0, which CTest reports as passed; a run in
// which every test was skipped returns kAllSkippedExitCode instead, for the
// test's SKIP_RETURN_CODE.

#include "tests/support/RealPeer.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    if (result == 0 && run.test_to_run_count() > 0 && run.skipped_test_count() == run.test_to_run_count())
        return rmk40::test::kAllSkippedExitCode;
    return result;
}
