#include "service/CabinetPort.h"

#include "cabinet/ComPortName.h"
#include "cabinet/LibraryDevice.h"

#include <atomic>
#include <cstdlib>

namespace rmk40::service {

namespace {

std::atomic<bool> libraryTaken {false};

// Gives the library back when the cabinet's device goes.
class OneLibraryDevice final : public Device {
public:
    ~OneLibraryDevice() override { libraryTaken = false; }
    bool Open(int portIndex) override { return device_.Open(portIndex); }
    void Close() override { device_.Close(); }
    Answer<std::string> Identity(IdentityField field) override { return device_.Identity(field); }
    AlarmStatus ReadAlarmStatus() override { return device_.ReadAlarmStatus(); }
    Answer<int> Temperature() override { return device_.Temperature(); }
    Answer<int> Humidity() override { return device_.Humidity(); }
    Answer<int> Phase(int phaseIndex) override { return device_.Phase(phaseIndex); }
    bool OutputOn(Output output) override { return device_.OutputOn(output); }
    Answer<int> ReadThreshold(Threshold which) override { return device_.ReadThreshold(which); }
    Answer<int> SetThreshold(Threshold which, int index) override { return device_.SetThreshold(which, index); }
    bool ToggleOutput(Output output) override { return device_.ToggleOutput(output); }
    Answer<std::string> ReadName(NamedInput input) override { return device_.ReadName(input); }
    Answer<std::string> WriteName(NamedInput input, std::string_view name) override
    {
        return device_.WriteName(input, name);
    }
    Snapshot Poll() override { return device_.Poll(); }

private:
    LibraryDevice device_;
};

}  // namespace

std::variant<CabinetDevice, std::string> OpenCabinetDevice(const std::string& port)
{
    if (port.rfind("rfc2217://", 0) == 0 || port.rfind("tcp://", 0) == 0)
        return "network ports need the driver library's connection handles, which this build lacks";
    const std::optional<int> com = ComPortIndex(port);
    if (!com && port.front() != '/')
        return "expected a device path (/dev/...), COM1 ... COM9, rfc2217:// or tcp://";
    if (libraryTaken.exchange(true))
        return "the driver library serves one cabinet per process in this build; this one is not watched";
    // A device path is reached as COM1, as the library maps RMK40_COM1.
    if (!com)
        ::setenv("RMK40_COM1", port.c_str(), 1);
    return CabinetDevice {std::make_unique<OneLibraryDevice>(), com.value_or(0)};
}

}  // namespace rmk40::service
