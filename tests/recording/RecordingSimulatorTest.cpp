// One recording step end to end: the driver on the simulated device.

#include "RecordingTestSupport.h"

#include "app/recording/DeviceReadings.h"
#include "app/recording/RecordingStep.h"
#include "cabinet/LibraryDevice.h"
#include "tests/support/SimulatorFixture.h"

#include <gtest/gtest.h>

namespace rmk40::test {
namespace {

// Commands set the simulated values, the driver reads them through DeviceReadings, and the alarm
// status passed to a step decides which phases get a column.
TEST(RecordingSimulatorTest, AStepWritesTheDeviceReadings)
{
    const auto sim = StartSimulator();
    ASSERT_NE(sim, nullptr);
    sim->command("temp 25C");
    sim->command("hum 50");
    sim->command("phases 230 229 231");
    LibraryDevice device;
    ASSERT_TRUE(device.Open(0));

    ScratchDir scratch;
    MonitorSettings settings;
    settings.RecordingActive = true;
    settings.Temp = settings.Hum = settings.P1 = settings.P2 = settings.P3 = true;
    DeviceReadings readings(device);
    RecordingStep step(settings, readings, {}, scratch.FilePath());
    const QString date = QStringLiteral("21.12.99");
    const QString time = QStringLiteral("14:03:07");

    // A fresh device has phase 3 not in use.
    EXPECT_EQ(step.MessInterval(device, device.ReadAlarmStatus(), date, time), RecordingStep::Outcome::Written);
    // The status is read again for the next step, so the change shows there without reopening the
    // device or building a new step.
    sim->command("used phase3");
    EXPECT_EQ(step.MessInterval(device, device.ReadAlarmStatus(), date, time), RecordingStep::Outcome::Written);
    device.Close();
    sim->stop();

    // No file existed before, so the header comes from the first step. Its line stops after 229
    // because an unused phase gets no column; the second line carries all five values.
    EXPECT_EQ(scratch.Read(),
              Header()
                  + "\"21.12.99\",\"14:03:07\",25,50,230,229,\r\n"
                    "\"21.12.99\",\"14:03:07\",25,50,230,229,231,\r\n");
}

}  // namespace
}  // namespace rmk40::test
