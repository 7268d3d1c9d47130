#pragma once
// The readings of the connected device, one driver exchange each.

#include "app/recording/ReadingsSource.h"

namespace rmk40 {

class DriverReadings final : public ReadingsSource {
public:
    std::int32_t Temperature() override;
    std::int32_t Humidity() override;
    std::int32_t Phase(int index) override;
};

}  // namespace rmk40
