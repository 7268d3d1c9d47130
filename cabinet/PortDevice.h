#pragma once
// The cabinet behind any port name, for the front ends: a cabinet that
// rmk40d holds (nut://..., or COMn whose RMK40_COMn names one) is asked over
// the NUT protocol, any other port through the driver library. The choice
// is made again at every open, so a front end that makes its device before
// the operator chose a port needs only this one.

#include "cabinet/Device.h"
#include "cabinet/LibraryDevice.h"
#include "cabinet/NutDevice.h"

#include <string>

namespace rmk40 {

class PortDevice final : public Device {
public:
    bool Open(int portIndex) override;
    bool OpenPort(const std::string& port) override;
    void Close() override;

    // The chosen device's reason for its last failure.
    std::string Reason() const;
    Failure LastFailure() const override { return current_->LastFailure(); }

    Answer<std::string> Identity(IdentityField field) override { return current_->Identity(field); }
    AlarmStatus ReadAlarmStatus() override { return current_->ReadAlarmStatus(); }
    Answer<int> Temperature() override { return current_->Temperature(); }
    Answer<int> Humidity() override { return current_->Humidity(); }
    Answer<int> Phase(int phaseIndex) override { return current_->Phase(phaseIndex); }
    bool OutputOn(Output output) override { return current_->OutputOn(output); }

    Answer<int> ReadThreshold(Threshold which) override { return current_->ReadThreshold(which); }
    Answer<int> SetThreshold(Threshold which, int index) override { return current_->SetThreshold(which, index); }
    Answer<bool> ToggleOutput(Output output) override { return current_->ToggleOutput(output); }

    Answer<std::string> ReadName(NamedInput input) override { return current_->ReadName(input); }
    Answer<std::string> WriteName(NamedInput input, std::string_view name) override
    {
        return current_->WriteName(input, name);
    }

    Snapshot Poll() override { return current_->Poll(); }

private:
    // Closes the other kind's port before the chosen one opens.
    Device& Choose(const std::string& port);

    LibraryDevice library_;
    NutDevice nut_;
    Device* current_ = &library_;
};

}  // namespace rmk40
