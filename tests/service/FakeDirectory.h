#pragma once
// Cabinets with reports the test sets, for the NUT and HTTP sides without a
// poll thread.

#include "service/CabinetReport.h"

#include "cabinet/AlarmSources.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace rmk40::test {

class FakeDirectory final : public service::CabinetDirectory {
public:
    void set(const std::string& name, std::shared_ptr<const service::CabinetReport> report,
             const std::string& description = "")
    {
        std::lock_guard lock(mutex_);
        views_[name] = {name, description, std::move(report)};
    }
    void remove(const std::string& name)
    {
        std::lock_guard lock(mutex_);
        views_.erase(name);
    }

    std::vector<service::CabinetView> cabinets() const override
    {
        std::lock_guard lock(mutex_);
        std::vector<service::CabinetView> all;
        for (const auto& [name, view] : views_)
            all.push_back(view);
        return all;
    }
    std::optional<service::CabinetView> find(const std::string& name) const override
    {
        std::lock_guard lock(mutex_);
        const auto found = views_.find(name);
        // Returned by value: the copy shares the report and stays valid when set replaces the
        // entry after the lock is released.
        return found == views_.end() ? std::nullopt : std::optional(found->second);
    }

    // The writes handed over, by cabinet; none taken while refusing.
    bool queueWrite(const std::string& name, service::CabinetWrite write) const override
    {
        std::lock_guard lock(mutex_);
        // A name that was never set is refused the same way as when refuseWrites is on, and
        // nothing is recorded.
        if (refuseWrites || !views_.count(name))
            return false;
        writes.emplace_back(name, std::move(write));
        return true;
    }
    mutable std::vector<std::pair<std::string, service::CabinetWrite>> writes;
    bool refuseWrites = false;

private:
    mutable std::mutex mutex_;
    std::map<std::string, service::CabinetView> views_;
};

// An answering cabinet with the status text, 24 °C, 45 %, phases 1 and 2.
inline std::shared_ptr<service::CabinetReport> AnsweringReport(const std::string& status = "000000000XX0000",
                                                               const std::string& model = "RMK40")
{
    auto report = std::make_shared<service::CabinetReport>();
    report->answering = true;
    Snapshot snapshot;
    snapshot.Status = AlarmStatus::FromText(status);
    snapshot.Temperature = 24;
    snapshot.Humidity = 45;
    snapshot.Thresholds = {0, 1, 0};
    snapshot.Phases = {230, 229, NoAnswer};
    report->reading = snapshot;
    cabinet::PublishedIdentity identity;
    identity.manufacturer = "Talvorn";
    identity.model = model;
    identity.serial = "4711";
    identity.names.emplace_back(&SourceOf(AlarmSourceKind::DigitalInput, 3), "Containert\xfcr");
    identity.names.emplace_back(&SourceOf(AlarmSourceKind::UpsMains, 1), "USV 1 Netz");
    report->identity = identity;
    return report;
}

}  // namespace rmk40::test
