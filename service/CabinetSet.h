#pragma once
// The cabinets the daemon serves, kept in step with the configuration: a
// re-read starts the cabinets that are new or whose table changed and stops
// those removed or changed; every other cabinet runs on untouched, its port
// and its watch as they were. Readers (the NUT and HTTP sides) may look at
// any time from any thread.

#include "service/CabinetReport.h"
#include "service/DaemonConfig.h"
#include "service/RunningCabinet.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace rmk40::service {

struct CabinetChanges {
    std::vector<std::string> started, stopped, reacting;  // reacting: new reactions only
};

class CabinetSet final : public CabinetDirectory {
public:
    explicit CabinetSet(CabinetStarter starter) : starter_(std::move(starter)) { }
    ~CabinetSet() override;

    CabinetChanges apply(const std::vector<CabinetConfig>& cabinets);

    std::vector<CabinetView> cabinets() const override;
    std::optional<CabinetView> find(const std::string& name) const override;
    bool queueWrite(const std::string& name, CabinetWrite write) const override;

private:
    struct Entry {
        CabinetConfig config;
        std::shared_ptr<RunningCabinet> running;
    };

    CabinetStarter starter_;
    mutable std::mutex mutex_;
    std::map<std::string, Entry> entries_;
};

}  // namespace rmk40::service
