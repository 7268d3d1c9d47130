#pragma once
// rmk40d in the site's SNMP: an AgentX subagent of the site's snmpd, which
// owns port 161, the SNMPv3 users and the access rules; rmk40d adds no
// security of its own. The subagent registers RMK40-MIB's objects and the
// standard entity and sensor tables with the master, answers from the
// cabinets' latest published reports only, carries SETs to the cabinets'
// poll threads, and sends a notification through the master for every
// alarm's begin and end and every cabinet that stops or starts answering
// again. When snmpd restarts, it connects and registers again by itself
// (it pings the master every few seconds).
//
// net-snmp is not thread-safe: every call into it happens on the agent's one
// thread. The cabinets' poll threads only hand over (listener calls that
// queue and wake the thread); the main thread only configures.

#include "service/snmp/CabinetIndexes.h"
#include "service/snmp/SnmpTree.h"

#include "service/CabinetEvents.h"
#include "service/CabinetReport.h"
#include "service/DaemonConfig.h"

#include <atomic>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace rmk40::service::snmp {

struct SnmpAgentOptions {
    std::string agentx;  // the master's AgentX socket: a path or "tcp:HOST:PORT"
    std::filesystem::path stateDirectory;
    // How often the subagent asks whether the master still runs; a restarted
    // master is found again within about this long.
    std::chrono::seconds pingInterval {2};
};

class SnmpAgent final : public CabinetListener {
public:
    // The thread starts at once; it tries the master until it answers.
    SnmpAgent(SnmpAgentOptions options, const CabinetDirectory& cabinets);
    ~SnmpAgent() override;
    SnmpAgent(const SnmpAgent&) = delete;
    SnmpAgent& operator=(const SnmpAgent&) = delete;

    // The configured cabinets (at the start and after every re-read): their
    // ports and intervals, and indexes for the new ones.
    void configure(const std::vector<CabinetConfig>& cabinets);
    void stop();

    void published(const std::string& cabinet, const std::shared_ptr<const CabinetReport>& report) override;
    void happened(const CabinetEvent& event) override;

    // For the agent thread's net-snmp handler.
    struct Internals;

private:
    void run();
    void wake();
    // On the agent thread: the indexes of new cabinets, and the queued events
    // sent as notifications.
    void takeOver();
    // On the agent thread: the tree made again if a report changed.
    const SnmpTree& tree();

    SnmpAgentOptions options_;
    const CabinetDirectory& cabinets_;
    int wakeRead_ = -1, wakeWrite_ = -1;
    std::atomic<bool> stopping_ {false};
    std::atomic<bool> reportsChanged_ {true};

    std::mutex mutex_;  // what the other threads hand over
    std::vector<CabinetConfig> configured_;
    bool configChanged_ = false;
    std::deque<CabinetEvent> events_;
    std::size_t eventsDropped_ = 0;

    // The agent thread's own.
    CabinetIndexes indexes_;
    std::vector<CabinetConfig> configs_;
    AlarmChanges changes_;
    SnmpTree tree_;
    std::vector<const CabinetReport*> treeReports_;
    std::chrono::steady_clock::time_point treeMade_ {};
    std::set<unsigned long> served_;  // indexes of the cabinets served now

    std::thread thread_;
};

}  // namespace rmk40::service::snmp
