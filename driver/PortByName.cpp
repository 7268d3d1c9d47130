/*
 * Sends each availability test and open to the local port or to a network port, as the port's name
 * decides. Both go through Choose, which sets active_, and the calls that follow on the open
 * handle use that same choice. An unusable name is refused before either port is touched.
 */
#include "driver/PortByName.h"

#include "driver/PortName.h"

#include <cerrno>

namespace rmk40 {

PortByName::PortByName() = default;

// The name is resolved once, here, so a fixed "COMn" keeps the mapping it had at construction.
PortByName::PortByName(std::string name) : fixedName_(ResolvePortName(name)), fixed_(true)
{
}

bool PortByName::Choose(int32_t portIndex, std::string& path)
{
    const std::string name = fixed_ ? fixedName_ : PortDevicePath(portIndex);
    nameError_ = 0;
    nameFailure_.clear();
    if (!fixed_ && name.empty()) {
        // An index that names no port: the terminal says so, as before.
        active_ = &local_;
        path.clear();
        return true;
    }
    const PortAddress address = ParsePortName(name);
    if (address.kind == PortAddress::Kind::Invalid) {
        nameError_ = EINVAL;
        nameFailure_ = address.problem;
        active_ = &local_;
        return false;
    }
    if (address.kind == PortAddress::Kind::Device) {
        active_ = &local_;
        path = address.path;
        return true;
    }
    // A connection of its own per name; a name that changed gets a new one.
    if (!network_ || networkName_ != name) {
        // Replacing the object destroys the old one. While the name stays the same the object must
        // stay too: it holds the connection PortAvailable made for the next OpenPort.
        network_ = std::make_unique<NetworkPort>(address, name);
        networkName_ = name;
    }
    active_ = network_.get();
    return true;
}

bool PortByName::PortAvailable(int32_t portIndex)
{
    std::string path;
    if (!Choose(portIndex, path))
        return false;
    if (active_ != &local_)
        return active_->PortAvailable(portIndex);
    return path.empty() ? local_.PortAvailable(portIndex) : local_.PathAvailable(path);
}

int32_t PortByName::OpenPort(int32_t portIndex, int32_t receiveQueue, int32_t sendQueue)
{
    std::string path;
    if (!Choose(portIndex, path))
        return -1;
    if (active_ != &local_)
        return active_->OpenPort(portIndex, receiveQueue, sendQueue);
    return path.empty() ? local_.OpenPort(portIndex, receiveQueue, sendQueue) : local_.OpenPath(path);
}

int PortByName::OpenError() const
{
    // A refused name never reached a port, so its own error goes before whatever active_ last
    // recorded.
    return nameError_ != 0 ? nameError_ : active_->OpenError();
}

std::string PortByName::OpenFailure() const
{
    return nameError_ != 0 ? nameFailure_ : active_->OpenFailure();
}

}  // namespace rmk40
