#include "cabinet/PortProbe.h"

#include "cabinet/ComPortName.h"
#include "cabinet/NutConnection.h"

#include <rmk40.h>

#include <cerrno>
#include <cstdlib>

namespace rmk40::cabinet {

namespace {

constexpr int kPortCount = 9;  // COM1 .. COM9

// Room for a device path or address with the system's text and a hint.
constexpr std::size_t kReasonSize = 512;

PortProbe AskLibrary(const std::string& port, std::string device)
{
    PortProbe probe;
    probe.Device = std::move(device);
    char reason[kReasonSize] = {};
    const int status = rmk40_probe(port.c_str(), &probe.Error, reason, sizeof reason);
    // Opens() goes by Error alone, so a failure that came without an errno must not stay at 0.
    if (status != RMK40_OK && probe.Error == 0)
        probe.Error = EINVAL;
    probe.Why = reason;
    return probe;
}

// A cabinet that rmk40d holds is there when the service answers and has it,
// whether or not the cabinet answers the service right now.
PortProbe AskService(const std::string& name)
{
    PortProbe probe;
    probe.Device = name;
    const auto parsed = ParseNutPort(name);
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
        probe.Error = EINVAL;
        probe.Why = name + ": " + *problem;
        return probe;
    }
    NutConnection connection;
    // The listing is asked for only once connected. DATA-STALE counts as there, since the service
    // knows the cabinet and merely has no current data; Error then stays 0.
    const bool there = connection.Connect(std::get<NutAddress>(parsed))
        && (connection.List() || connection.Failure().Code == "DATA-STALE");
    if (!there) {
        probe.Error = connection.Failure().Error;
        probe.Why = connection.Failure().Why;
    }
    return probe;
}

}  // namespace

std::optional<std::string> LibraryPortNameProblem(const std::string& port)
{
    char reason[kReasonSize] = {};
    if (rmk40_check_port_name(port.c_str(), reason, sizeof reason) == RMK40_OK)
        return std::nullopt;
    return std::string(reason);
}

std::string PortDevicePath(int portIndex)
{
    if (portIndex < 0 || portIndex >= kPortCount)
        return {};
#ifdef _WIN32
    return "COM" + std::to_string(portIndex + 1);  // Windows' own port of that name
#else
    const std::string variable = "RMK40_COM" + std::to_string(portIndex + 1);
    // Index 2 reads RMK40_COM3; when that is unset or empty, the path is /dev/ttyS2.
    if (const char* mapped = std::getenv(variable.c_str()); mapped && *mapped)
        return mapped;
    return "/dev/ttyS" + std::to_string(portIndex);
#endif
}

PortProbe ProbePort(int portIndex)
{
    // The empty Device keeps Reason() empty although Error is set.
    if (portIndex < 0 || portIndex >= kPortCount)
        return {{}, ENODEV, {}};
    if (const std::string service = NutNameOf("COM" + std::to_string(portIndex + 1)); !service.empty())
        return AskService(service);
    return AskLibrary("COM" + std::to_string(portIndex + 1), PortDevicePath(portIndex));
}

PortProbe ProbePortByName(const std::string& port)
{
    // COMn goes through its index so that a mapping in RMK40_COMn is honoured.
    if (const std::optional<int> index = ComPortIndex(port))
        return ProbePort(*index);
    if (IsNutName(port))
        return AskService(port);
    return AskLibrary(port, port);
}

bool PortProbe::ExistsDespiteFailure() const
{
    return rmk40_port_exists_despite(Error);
}

std::string PortProbe::Reason() const
{
    if (Opens() || Device.empty())
        return {};
    return Why;
}

}  // namespace rmk40::cabinet
