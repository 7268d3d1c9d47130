#pragma once
// The latest state of one watched cabinet as its poll thread last published
// it, for every front end that serves it (the NUT side, the HTTP side). A
// report is never changed after it is published; readers hold it by shared
// pointer while they answer.

#include "cabinet/polling/PollStatus.h"
#include "cabinet/polling/PublishedIdentity.h"

#include "cabinet/Snapshot.h"

#include <optional>

namespace rmk40::cabinet {

struct CabinetReport {
    // The cabinet counts as answering (the not-answering rule).
    bool answering = false;
    // The last tick's answers; none while it does not answer.
    std::optional<Snapshot> reading;
    // What the last (re-)initialisation read; texts in Windows-1252.
    std::optional<PublishedIdentity> identity;
    PollStatus status;

    // A reading that may be served as current.
    const Snapshot* current() const { return answering && reading ? &*reading : nullptr; }
};

}  // namespace rmk40::cabinet
