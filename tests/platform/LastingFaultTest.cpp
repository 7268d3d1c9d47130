// A file fault that lasts over many ticks is told once, and again after a
// success.

#include "app/platform/LastingFault.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace rmk40 {
namespace {

TEST(LastingFaultTest, TheFirstFailureAfterASuccessOrTheStartIsTold)
{
    const FileResult failed = FileResult::Failure("Kann nicht nach /srv/RMK40ERR.LOG schreiben", ENOSPC);
    const FileResult ok;
    const struct {
        std::vector<FileResult> ticks;
        std::vector<bool> told;
    } cases[] = {
        {{failed, failed, failed}, {true, false, false}},
        {{ok, failed, failed}, {false, true, false}},
        {{failed, ok, failed, failed}, {true, false, true, false}},
        {{ok, ok}, {false, false}},
    };
    for (const auto& c : cases) {
        LastingFault fault;
        std::vector<bool> told;
        for (const FileResult& tick : c.ticks)
            told.push_back(fault.ToTell(tick));
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(fault.Told(), !c.ticks.back().Ok());
    }
}

}  // namespace
}  // namespace rmk40
