/*
 * Passes each open to the NUT or the library device, whichever the port name calls for, and leaves
 * the choice standing for later calls.
 */
#include "cabinet/PortDevice.h"

#include "cabinet/NutPort.h"

namespace rmk40 {

Device& PortDevice::Choose(const std::string& port)
{
    Device& chosen = cabinet::IsNutPort(port) ? static_cast<Device&>(nut_) : library_;
    // current_ still points to the old device here, so its port closes before the switch.
    if (current_ != &chosen)
        current_->Close();
    current_ = &chosen;
    return chosen;
}

bool PortDevice::Open(int portIndex)
{
    if (portIndex < 0 || portIndex > 8)
        return Choose({}).Open(portIndex);
    return Choose("COM" + std::to_string(portIndex + 1)).Open(portIndex);
}

bool PortDevice::OpenPort(const std::string& port)
{
    return Choose(port).OpenPort(port);
}

void PortDevice::Close()
{
    current_->Close();
}

std::string PortDevice::Reason() const
{
    return current_ == &nut_ ? nut_.Reason() : library_.Reason();
}

}  // namespace rmk40
