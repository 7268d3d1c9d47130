#include "app/recording/DeviceReadings.h"

#include "cabinet/Device.h"

namespace rmk40 {

// The recording file takes the library's values: 0 where nothing was answered.
std::int32_t DeviceReadings::Temperature()
{
    return device_.Temperature().value_or(0);
}

std::int32_t DeviceReadings::Humidity()
{
    return device_.Humidity().value_or(0);
}

std::int32_t DeviceReadings::Phase(int index)
{
    return device_.Phase(index).value_or(0);
}

// One alarm status query: answered only by a device that is still there.
bool DeviceReadings::StillAnswering()
{
    const AlarmStatus status = device_.ReadAlarmStatus();
    return status.Text && IsAlarmStatus(*status.Text);
}

}  // namespace rmk40
