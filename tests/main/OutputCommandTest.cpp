// The output toggles without the window: the cabinet's answer decides the
// tick and the caption.

#include "app/main/OutputCommand.h"
#include "cabinet/DemoDevice.h"
#include "tests/support/FakeDevice.h"

#include <gtest/gtest.h>

namespace rmk40 {
namespace {

TEST(OutputCommandTest, TheAnswerDecidesTheTickAndTheCaption)
{
    const struct {
        Output which;
        const char* ein;
        const char* automatic;
    } cases[] = {
        {Output::Fan, "Lüfter EIN", "Lüfter AUTO"},
        {Output::SecurityAlarm, "Sicherheitsalarm EIN", "Sicherheitsalarm AUTO"},
        {Output::Digital1, "Digitalausgang1 EIN", "Digitalausgang1 AUTO"},
    };
    for (const auto& c : cases) {
        test::FakeDevice device;
        const OutputToggled forced = ToggleOutput(device, c.which);
        EXPECT_TRUE(forced.Forced);
        EXPECT_EQ(forced.Caption, QString::fromUtf8(c.automatic));
        // The device now answers "not forced", as after a failed command too.
        const OutputToggled released = ToggleOutput(device, c.which);
        EXPECT_FALSE(released.Forced);
        EXPECT_EQ(released.Caption, QString::fromUtf8(c.ein));
        EXPECT_EQ(device.TakeRequests().size(), 2u);
    }
}

TEST(OutputCommandTest, TheDemonstrationTogglesOnEveryClick)
{
    std::int32_t cycle = 30;
    DemoDevice demo(cycle);
    EXPECT_TRUE(ToggleOutput(demo, Output::Fan).Forced);
    EXPECT_EQ(cycle, 40);
    EXPECT_FALSE(ToggleOutput(demo, Output::Fan).Forced);
    EXPECT_EQ(cycle, 20);
}

}  // namespace
}  // namespace rmk40
