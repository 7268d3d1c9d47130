#pragma once
// A cabinet the daemon watches: started when it is made, stopped when it
// goes. Its report is what its watch last published.

#include "service/CabinetReport.h"
#include "service/DaemonConfig.h"

#include <functional>
#include <memory>
#include <vector>

namespace rmk40::service {

class RunningCabinet {
public:
    virtual ~RunningCabinet() = default;
    virtual std::shared_ptr<const CabinetReport> report() const = 0;
    // See CabinetDirectory::queueWrite.
    virtual bool queueWrite(CabinetWrite /*write*/) { return false; }
    // Takes changed reactions without stopping the watch: from the next tick
    // on, alarm begins and ends start these.
    virtual void setReactions(const std::vector<CabinetReaction>& reactions) { (void)reactions; }
};

using CabinetStarter = std::function<std::unique_ptr<RunningCabinet>(const CabinetConfig&)>;

}  // namespace rmk40::service
