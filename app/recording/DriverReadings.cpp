/*
 * Passes each request straight to the driver library and returns its answer and the phase index
 * unchanged.
 */
#include "app/recording/DriverReadings.h"

#include <rmk40.h>

namespace rmk40 {

std::int32_t DriverReadings::Temperature()
{
    return RMK40GetTemp();
}

std::int32_t DriverReadings::Humidity()
{
    return RMK40GetHum();
}

std::int32_t DriverReadings::Phase(int index)
{
    return RMK40GetPhase(index);
}

}  // namespace rmk40
