#pragma once
// The cabinet behind the driver library librmk40. The library has one module
// state: use one LibraryDevice at a time.

#include "cabinet/Device.h"

namespace rmk40 {

class LibraryDevice final : public Device {
public:
    bool Open(int portIndex) override;
    void Close() override;

    Answer<std::string> Identity(IdentityField field) override;
    AlarmStatus ReadAlarmStatus() override;
    Answer<int> Temperature() override;
    Answer<int> Humidity() override;
    Answer<int> Phase(int phaseIndex) override;
    bool OutputOn(Output output) override;

    Answer<int> ReadThreshold(Threshold which) override;
    Answer<int> SetThreshold(Threshold which, int index) override;
    bool ToggleOutput(Output output) override;

    Answer<std::string> ReadName(NamedInput input) override;
    Answer<std::string> WriteName(NamedInput input, std::string_view name) override;

private:
    const char* CallName(NamedInput input, const char* name);

    StatusMarks lastMarks_ {};
};

}  // namespace rmk40
