#include "service/CabinetJournal.h"

namespace rmk40::service {

namespace {

struct EventWords {
    const char* event;
    Priority priority;
};

EventWords WordsOf(CabinetEvent::Kind kind)
{
    using Kind = CabinetEvent::Kind;
    switch (kind) {
    case Kind::Answering: return {"first-answer", Priority::Notice};
    case Kind::StoppedAnswering: return {"lost", Priority::Error};
    case Kind::AnsweringAgain: return {"regained", Priority::Notice};
    case Kind::AlarmBegins: return {"begin", Priority::Warning};
    case Kind::AlarmEnds: return {"end", Priority::Notice};
    case Kind::ReactionNotStarted: break;
    }
    return {"reaction-failed", Priority::Notice};
}

// The event log's text, which the first answer has none of; the reason
// after it. A reaction's text ends in the event log's own separator.
std::string TextOf(const CabinetEvent& event)
{
    std::string text = event.text.empty() ? "the cabinet answers" : event.text;
    if (event.reason.empty())
        return text;
    if (event.kind == CabinetEvent::Kind::ReactionNotStarted)
        return text + event.reason;
    return text + "; " + event.reason;
}

}  // namespace

JournalLine JournalLineOf(const CabinetEvent& event)
{
    const EventWords words = WordsOf(event.kind);
    return {words.priority, event.cabinet, words.event,
            event.source ? std::string(event.source->MachineName) : std::string(), TextOf(event)};
}

}  // namespace rmk40::service
