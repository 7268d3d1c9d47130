#pragma once
// The journal as a listener of the cabinets: one line per event of a
// cabinet, in the event log's words where the event log has them, with
// the reason of a loss in the same line. RMK40_EVENT names the event:
//   first-answer     the first answer since the cabinet's watch started
//   lost             the cabinet stopped answering (or does not answer at
//                    its start), with the reason          PRIORITY error
//   regained         it answers again
//   begin, end       an alarm begins (PRIORITY warning) or ends, with
//                    RMK40_SOURCE the alarm source's machine name
//   reaction-failed  a reaction program did not start, with the reason
// every other event at PRIORITY notice.

#include "service/CabinetEvents.h"
#include "service/Journal.h"

namespace rmk40::service {

JournalLine JournalLineOf(const CabinetEvent& event);

class CabinetJournal final : public CabinetListener {
public:
    // A datagram to the journal or a line to stderr: short enough for the
    // poll thread.
    void happened(const CabinetEvent& event) override { Log(JournalLineOf(event)); }
};

}  // namespace rmk40::service
