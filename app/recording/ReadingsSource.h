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
};

}  // namespace rmk40
