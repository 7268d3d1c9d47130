#pragma once
// The cabinet behind the driver library, as the poll loop drives it. Only the
// poll thread calls it.

#include "exporter/CabinetMetrics.h"
#include "exporter/CabinetState.h"
#include "exporter/PollLoop.h"

#include <mutex>
#include <optional>

namespace rmk40::exporter {

class LibraryCabinet final : public PolledCabinet {
public:
    explicit LibraryCabinet(int portIndex);
    ~LibraryCabinet() override;

    std::optional<std::string> reinitialise() override;
    cabinet::TickOutcome poll() override;
    void forgetReadings() override;

    PublishedMetrics::Families families(const PollStatus& status) const;

private:
    const int portIndex_;
    bool open_ = false;
    std::optional<CabinetIdentity> identity_;
    std::optional<CabinetReading> reading_;
    CabinetMetrics metrics_;
};

}  // namespace rmk40::exporter
