#pragma once
// A daemon's ticks as its /metrics shows them, for the benchmarks that
// measure how far a cabinet's tick falls behind its period: each cabinet's
// published poll duration changes with every tick it runs.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace rmk40::bench {

// The per-cabinet samples of one metric: cabinet name -> value.
inline std::map<std::string, double> PerCabinet(const std::string& page, const std::string& name)
{
    std::map<std::string, double> values;
    const std::string prefix = name + "{cabinet=\"";
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(prefix, 0) != 0)
            continue;
        const auto quote = line.find('"', prefix.size());
        const auto space = line.find(' ', quote);
        if (quote == std::string::npos || space == std::string::npos)
            continue;
        values[line.substr(prefix.size(), quote - prefix.size())] = std::strtod(line.c_str() + space + 1, nullptr);
    }
    return values;
}

// Each cabinet's ticks as the changes of its published poll duration.
class TickWatch {
public:
    void see(const std::string& page, std::chrono::steady_clock::time_point at)
    {
        for (const auto& [name, duration] : PerCabinet(page, "rmk40d_cabinet_poll_duration_seconds")) {
            Cabinet& cabinet = cabinets_[name];
            if (cabinet.seen && cabinet.duration == duration)
                continue;
            if (cabinet.seen && cabinet.ticks > 0)
                widest_ = std::max(widest_, std::chrono::duration<double>(at - cabinet.lastChange).count());
            if (cabinet.seen)
                ++cabinet.ticks;
            cabinet.seen = true;
            cabinet.duration = duration;
            cabinet.lastChange = at;
            longestPoll_ = std::max(longestPoll_, duration);
        }
    }
    double widestSpacing() const { return widest_; }
    double longestPoll() const { return longestPoll_; }
    int fewestTicks() const
    {
        int fewest = cabinets_.empty() ? 0 : 1 << 30;
        for (const auto& entry : cabinets_)
            fewest = std::min(fewest, entry.second.ticks);
        return fewest;
    }

private:
    struct Cabinet {
        bool seen = false;
        double duration = 0;
        std::chrono::steady_clock::time_point lastChange;
        int ticks = 0;
    };
    std::map<std::string, Cabinet> cabinets_;
    double widest_ = 0;
    double longestPoll_ = 0;
};

}  // namespace rmk40::bench
