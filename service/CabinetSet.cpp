/*
 * Keeps the running cabinets by name and brings them in line with a new configuration. apply first
 * keeps or removes the present entries, then lets go of the removed ones, then starts what is
 * still absent. The mutex guards the entries, so that readers can look cabinets up meanwhile; it
 * is not held while cabinets are released or started.
 */
#include "service/CabinetSet.h"

namespace rmk40::service {

namespace {

CabinetView ViewOf(const CabinetConfig& config, const RunningCabinet& running)
{
    return {config.name, config.description, running.report()};
}

}  // namespace

CabinetSet::~CabinetSet()
{
    // An empty configuration wants no cabinet, so each entry is removed.
    apply({});
}

// The cabinets stop before the new ones start, so that a changed cabinet can
// take its port again.
CabinetChanges CabinetSet::apply(const std::vector<CabinetConfig>& cabinets)
{
    CabinetChanges changes;
    // Takes the removed cabinets out of the map under the lock, so that letting go of them can
    // happen after it is released.
    std::vector<std::shared_ptr<RunningCabinet>> stopping;
    {
        std::lock_guard lock(mutex_);
        for (auto entry = entries_.begin(); entry != entries_.end();) {
            const auto wanted = std::find_if(cabinets.begin(), cabinets.end(),
                                             [&](const CabinetConfig& c) { return c.name == entry->first; });
            // A cabinet whose watch is the same keeps running, and changed reactions are handed to
            // it in place. One whose watch differs is removed here and started below, so its name
            // appears in both stopped and started.
            if (wanted != cabinets.end() && wanted->sameWatch(entry->second.config)) {
                if (wanted->reactions != entry->second.config.reactions) {
                    entry->second.running->setReactions(wanted->reactions);
                    entry->second.config = *wanted;
                    changes.reacting.push_back(entry->first);
                }
                ++entry;
                continue;
            }
            changes.stopped.push_back(entry->first);
            stopping.push_back(std::move(entry->second.running));
            // erase returns the entry after the removed one, which keeps the loop's iterator
            // valid.
            entry = entries_.erase(entry);
        }
    }
    stopping.clear();
    for (const CabinetConfig& config : cabinets) {
        {
            std::lock_guard lock(mutex_);
            // Skips the cabinets kept above, and also a name listed a second time.
            if (entries_.count(config.name))
                continue;
        }
        // Runs without the lock, so lookups go on; they find the new cabinet once it is stored.
        std::shared_ptr<RunningCabinet> running = starter_(config);
        changes.started.push_back(config.name);
        std::lock_guard lock(mutex_);
        entries_[config.name] = Entry {config, std::move(running)};
    }
    return changes;
}

std::vector<CabinetView> CabinetSet::cabinets() const
{
    std::lock_guard lock(mutex_);
    std::vector<CabinetView> views;
    for (const auto& [name, entry] : entries_)
        views.push_back(ViewOf(entry.config, *entry.running));
    return views;
}

std::optional<CabinetView> CabinetSet::find(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(name);
    if (found == entries_.end())
        return std::nullopt;
    return ViewOf(found->second.config, *found->second.running);
}

bool CabinetSet::queueWrite(const std::string& name, CabinetWrite write) const
{
    // This copy of the pointer keeps the cabinet alive through the call below, even if apply
    // removes its entry meanwhile.
    std::shared_ptr<RunningCabinet> running;
    {
        std::lock_guard lock(mutex_);
        const auto found = entries_.find(name);
        if (found == entries_.end())
            return false;
        running = found->second.running;
    }
    return running->queueWrite(std::move(write));
}

}  // namespace rmk40::service
