#pragma once
// Where the recording step takes its readings from: the device through the
// driver, or a stand-in in tests.

#include <cstdint>

namespace rmk40 {

class ReadingsSource {
public:
    virtual ~ReadingsSource() = default;
    virtual std::int32_t Temperature() = 0;     // whole °C
    virtual std::int32_t Humidity() = 0;        // whole %
    virtual std::int32_t Phase(int index) = 0;  // index 0..2, whole V
    // Asked after the readings of a step between polling ticks: whether the
    // device still answers. The library reads silence as 0, so a device that
    // fell silent since the last tick would otherwise be recorded as 0 °C and
    // 0 V.
    virtual bool StillAnswering() { return true; }
};

}  // namespace rmk40
