#pragma once
// The cabinet behind the driver library librmk40, on a connection handle of
// its own: many LibraryDevices may be open at once, each used from one thread.

#include "cabinet/Device.h"

#include <string>

struct rmk40_connection;

namespace rmk40 {

class LibraryDevice final : public Device {
public:
    LibraryDevice() = default;
    ~LibraryDevice() override;
    LibraryDevice(const LibraryDevice&) = delete;
    LibraryDevice& operator=(const LibraryDevice&) = delete;

    // Port index i is the port named COM<i+1>.
    bool Open(int portIndex) override;
    // A device path, COM1 ... COM9, rfc2217://host:port or
    // tcp://host:port?baud=N.
    bool OpenPort(const std::string& port) override;
    void Close() override;

    // The library's status of the last call (RMK40_OK, RMK40_NO_ANSWER, ...)
    // and, after a failure, its reason ("COM3: no answer", "/dev/ttyUSB0: ...").
    int Status() const;
    std::string Reason() const;
    Failure LastFailure() const override { return {0, Reason()}; }

    Answer<std::string> Identity(IdentityField field) override;
    AlarmStatus ReadAlarmStatus() override;
    Answer<int> Temperature() override;
    Answer<int> Humidity() override;
    Answer<int> Phase(int phaseIndex) override;
    bool OutputOn(Output output) override;

    Answer<int> ReadThreshold(Threshold which) override;
    Answer<int> SetThreshold(Threshold which, int index) override;
    Answer<bool> ToggleOutput(Output output) override;

    Answer<std::string> ReadName(NamedInput input) override;
    Answer<std::string> WriteName(NamedInput input, std::string_view name) override;

private:
    int CallName(NamedInput input, const char* name, const char** result);

    rmk40_connection* handle_ = nullptr;
    std::string unopened_ = "not connected";  // the reason while there is no handle
};

}  // namespace rmk40
