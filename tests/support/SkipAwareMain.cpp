// A test main for tests of a real peer that may be missing outside CI: when
// every test that ran was skipped, the exit status tells CTest so (its
// SKIP_RETURN_CODE), and the test shows as skipped rather than passed.

#include <gtest/gtest.h>

namespace {
constexpr int kAllSkipped = 77;
}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    if (failed == 0 && unit.test_to_run_count() > 0 && unit.skipped_test_count() == unit.test_to_run_count())
        return kAllSkipped;
    return failed;
}
