#pragma once
// The readings of the connected cabinet, one request each.

#include "app/recording/ReadingsSource.h"

namespace rmk40 {

class Device;

class DeviceReadings final : public ReadingsSource {
public:
    // device must outlive the readings.
    explicit DeviceReadings(Device& device) : device_(device) { }

    std::int32_t Temperature() override;
    std::int32_t Humidity() override;
    std::int32_t Phase(int index) override;
    bool StillAnswering() override;

private:
    Device& device_;
};

}  // namespace rmk40
