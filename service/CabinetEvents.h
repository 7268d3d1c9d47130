#pragma once
// What a cabinet's poll thread tells the daemon's other parts beyond its
// report: each published report, and each event of the cabinet (answering,
// stopped answering, answering again, an alarm's begin and end, a reaction
// that did not start). The journal, the web board's history and event lines
// and the SNMP notifications all listen here, so that each event is decided
// once, where the watch decides it.

#include "service/CabinetReport.h"

#include "cabinet/AlarmSources.h"

#include <chrono>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

namespace rmk40::service {

struct CabinetEvent {
    enum class Kind {
        Answering,  // the first answer since the watch started
        // Also a cabinet that does not answer at its start. `reason` says
        // why: a loss is told with the re-initialisation right after it,
        // which finds the port gone or the device silent.
        StoppedAnswering,
        AnsweringAgain,
        AlarmBegins,
        AlarmEnds,
        ReactionNotStarted,  // `reason` says why
    };

    Kind kind;
    std::string cabinet;
    // The alarm's source, for the alarm and reaction events; else null.
    const AlarmSource* source = nullptr;
    // The input's name as the cabinet stores it (or the source's default
    // name), UTF-8; alarm and reaction events only.
    std::string name;
    // The event log's text of the event, UTF-8 ("Verbindung zur RMK40
    // unterbrochen !", the alarm's begin or end line); empty for the first
    // answer, which the event log has no text for.
    std::string text;
    std::string reason;  // UTF-8
    std::chrono::system_clock::time_point when;
};

// Called on the cabinet's poll thread: a listener must not block (it copies
// what it needs and hands it to a thread of its own).
class CabinetListener {
public:
    virtual ~CabinetListener() = default;
    virtual void published(const std::string& /*cabinet*/, const std::shared_ptr<const CabinetReport>& /*report*/) { }
    virtual void happened(const CabinetEvent& /*event*/) { }
};

// Every listener of the daemon's cabinets. Listeners are added before the
// cabinets start and may be removed at any time; a removed listener is not
// called once remove() returned.
class CabinetListeners final : public CabinetListener {
public:
    void add(std::shared_ptr<CabinetListener> listener);
    void remove(const CabinetListener* listener);

    void published(const std::string& cabinet, const std::shared_ptr<const CabinetReport>& report) override;
    void happened(const CabinetEvent& event) override;

private:
    // Shared while listeners are called (the poll threads call at once),
    // exclusive to change them: remove() waits for a call under way.
    mutable std::shared_mutex mutex_;
    std::vector<std::shared_ptr<CabinetListener>> listeners_;
};

}  // namespace rmk40::service
