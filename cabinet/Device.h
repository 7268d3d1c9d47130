#pragma once
// What a front end asks a cabinet. Texts are Windows-1252 bytes; each front
// end converts them at its own edge. One Device is used from one thread.

#include "cabinet/AlarmStatus.h"
#include "cabinet/Answer.h"
#include "cabinet/Snapshot.h"
#include "cabinet/ThresholdScale.h"

#include <string>
#include <string_view>

namespace rmk40 {

enum class IdentityField { Manufacturer, Model, Firmware, Serial };

// The inputs that carry a name on the device.
enum class NamedInput {
    Phase1,
    Phase2,
    Phase3,
    Ups1Battery,
    Ups1Mains,
    Ups2Battery,
    Ups2Mains,
    Digital1,
    Digital2,
    Digital3,
    Security,
    Door,
};

// The named input of an alarm source, if it has one.
Answer<NamedInput> NamedInputOf(const AlarmSource& source);
// The source whose status mark tells whether the input is in use; the door
// contact goes with the security contact.
const AlarmSource& StatusSourceOf(NamedInput input);

// Longest name the device takes in one request (Windows-1252 bytes).
inline constexpr int DeviceNameLimit = 46;

class Device {
public:
    virtual ~Device() = default;

    // The demonstration's cabinet, whose values are made up: the operator is
    // told so, and nothing it shows is recorded or deleted for it.
    virtual bool DemoMode() const { return false; }
    // Longest name WriteName keeps (Windows-1252 bytes).
    virtual int NameLimit() const { return DeviceNameLimit; }

    // Why the last call failed: an errno-like code (EACCES for a login or a
    // write the service refused, ETIMEDOUT, ...; 0 where the device has none)
    // and the text ("nut://host/cab: ..."), empty where it says nothing.
    struct Failure {
        int Error = 0;
        std::string Why;
    };
    virtual Failure LastFailure() const { return {}; }

    // Connects on port index 0 (COM1) to 8 (COM9). Open again after Close
    // on the same index re-initialises the connection.
    virtual bool Open(int portIndex) = 0;
    // Connects on a port by name. A device of its own kind of port takes
    // only COM1 ... COM9, as the port index they name.
    virtual bool OpenPort(const std::string& port);
    virtual void Close() = 0;

    virtual Answer<std::string> Identity(IdentityField field) = 0;
    // Also remembered for the names' and phases' not-in-use marks.
    virtual AlarmStatus ReadAlarmStatus() = 0;
    virtual Answer<int> Temperature() = 0;  // whole °C
    virtual Answer<int> Humidity() = 0;     // whole %
    // Volts of phase 0..2; NoAnswer while the last status marks it absent.
    virtual Answer<int> Phase(int phaseIndex) = 0;
    virtual bool OutputOn(Output output) = 0;

    virtual Answer<int> ReadThreshold(Threshold which) = 0;
    // Sets a step and answers the index the device took. An index below 0
    // sets the lowest step and is answered as given.
    virtual Answer<int> SetThreshold(Threshold which, int index) = 0;
    // Toggles between forced on and automatic; answers whether it is now
    // forced on, NoAnswer when the device did not acknowledge (the output
    // then stays as it was).
    virtual Answer<bool> ToggleOutput(Output output) = 0;

    // The name, or the library's not-in-use text for an input the last
    // status marks absent.
    virtual Answer<std::string> ReadName(NamedInput input) = 0;
    // Writes a name and answers it; an empty name reads instead.
    virtual Answer<std::string> WriteName(NamedInput input, std::string_view name) = 0;

    // One tick of the polling cycle: the status, the outputs, the readings,
    // the thresholds and the phases in use, in this order.
    virtual Snapshot Poll();
};

}  // namespace rmk40
