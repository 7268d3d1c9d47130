#pragma once
// The cabinet as rmk40d serves it over the NUT protocol (a port named
// nut://[user@]host[:port]/<cabinet>): the same questions and writes as on a
// local port, answered from the service's variables. A tick is one round
// trip (LIST VAR); the single questions between ticks are answered from it
// while it is fresh. While the service says DATA-STALE, or the connection is
// gone, nothing is answered, so the watch judges it as a silent cabinet.
// Writes go as SET VAR and INSTCMD, wait for the service's result and are
// read back.

#include "cabinet/Device.h"
#include "cabinet/NutConnection.h"

#include <array>
#include <chrono>
#include <optional>
#include <string>

namespace rmk40 {

class NutDevice final : public Device {
public:
    // How long one listing answers the single questions.
    static constexpr std::chrono::milliseconds kFresh {500};

    // COMn whose RMK40_COMn names a nut:// port.
    bool Open(int portIndex) override;
    // nut://..., or COMn as above.
    bool OpenPort(const std::string& port) override;
    void Close() override;

    // Why the last call failed ("nut://host/cab: the cabinet does not answer
    // rmk40d (DATA-STALE)").
    std::string Reason() const;
    Failure LastFailure() const override { return {connection_.Failure().Error, reason_}; }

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

    // One listing for the whole tick.
    Snapshot Poll() override;

private:
    using Clock = std::chrono::steady_clock;

    // The listing, fetched again when older than kFresh; none when the
    // service did not give it.
    const cabinet::NutValues* Values();
    const cabinet::NutValues* Relist();
    Answer<std::string> Value(const std::string& name);
    Answer<int> Number(const std::string& name);
    // Reads one variable back after a write of the value written.
    Answer<std::string> ReadBack(const std::string& name, const std::string& written);

    cabinet::NutConnection connection_;
    std::string reason_ = "not connected";
    std::optional<cabinet::NutValues> values_;
    std::optional<Clock::time_point> listedAt_;  // of the last attempt, answered or not
    StatusMarks lastMarks_ {};
    // What this device last made of each output, for a service that does
    // not tell yet.
    std::array<bool, 3> forced_ {};
};

}  // namespace rmk40
