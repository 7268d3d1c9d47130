#pragma once
// Tests of a real peer (a dbus-daemon, Prometheus, ...). CI has every peer,
// so there a missing one is a failure; elsewhere the test is skipped, and
// CTest shows it as skipped, not passed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace rmk40::test {

inline bool UnderCi()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

// The exit code of SkipAwareMain when every test it ran was skipped: the
// SKIP_RETURN_CODE of a test run as one CTest test.
inline constexpr int kAllSkippedExitCode = 77;

}  // namespace rmk40::test

// In a test body or SetUp: fails under CI, skips elsewhere, when the peer is
// not available.
#define RMK40_REQUIRE_PEER(available, what)                                                                            \
    do {                                                                                                               \
        if (!(available)) {                                                                                            \
            if (::rmk40::test::UnderCi())                                                                              \
                FAIL() << "missing under CI: " << (what);                                                              \
            GTEST_SKIP() << "missing here: " << (what);                                                                \
        }                                                                                                              \
    } while (false)
