#pragma once
// The device behind a cabinet's configured port. The driver library keeps one
// connection per process, so this build serves one cabinet on a local port
// (a device path or COM1..COM9); a second one, and the network ports, are
// refused with the reason.

#include "cabinet/Device.h"

#include <memory>
#include <string>
#include <variant>

namespace rmk40::service {

struct CabinetDevice {
    std::unique_ptr<Device> device;
    int portIndex = 0;
};

std::variant<CabinetDevice, std::string> OpenCabinetDevice(const std::string& port);

}  // namespace rmk40::service
