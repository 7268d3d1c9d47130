/*
 * Writes log lines either to the systemd journal as separate fields or to stderr as one line of
 * text. Log picks the way by the environment, and both ways build the message with MessageOf, so
 * that the wording is the same in either place. LogLine is the short way in for lines without an
 * event.
 */
#include "service/Journal.h"

#include <systemd/sd-journal.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include <sys/uio.h>

namespace rmk40::service {

namespace {

// systemd sets JOURNAL_STREAM for a service whose output goes to the journal.
bool UnderJournal()
{
    // Read once, at the first line logged; a later change of the environment has no effect.
    static const bool journal = std::getenv("JOURNAL_STREAM") != nullptr;
    return journal;
}

const char* NameOf(Priority priority)
{
    switch (priority) {
    case Priority::Error: return "error";
    case Priority::Warning: return "warning";
    case Priority::Notice: return "notice";
    case Priority::Info: break;
    }
    return "info";
}

}  // namespace

// With the cabinet "nord", both "mains lost" and ": mains lost" become "nord: mains lost".
std::string MessageOf(const JournalLine& line)
{
    if (line.cabinet.empty())
        return line.text;
    // The event log's alarm lines start with ": " after their stamp.
    return line.cabinet + (line.text.rfind(": ", 0) == 0 ? "" : ": ") + line.text;
}

// Without an event the line ends after the message, so neither its priority nor a source shows on
// stderr.
std::string StderrFormOf(const JournalLine& line)
{
    std::string form = "rmk40d: " + MessageOf(line);
    if (line.event.empty())
        return form;
    form += std::string(" [") + NameOf(line.priority) + " event=" + line.event;
    if (!line.source.empty())
        form += " source=" + line.source;
    return form + "]";
}

void Log(const JournalLine& line)
{
    if (UnderJournal()) {
        // Empty fields are left out: journalctl RMK40_SOURCE= would find them.
        std::vector<std::string> fields {"MESSAGE=" + MessageOf(line),
                                         "PRIORITY=" + std::to_string(static_cast<int>(line.priority))};
        for (const auto& [name, value] : {std::pair {"RMK40_CABINET=", &line.cabinet},
                                          {"RMK40_EVENT=", &line.event},
                                          {"RMK40_SOURCE=", &line.source}})
            if (!value->empty())
                fields.push_back(name + *value);
        // These entries point into the strings of fields, so they are made only once that vector
        // is complete: a later push_back could move the strings. The strings must live until the
        // send returns.
        std::vector<iovec> vectors;
        for (std::string& field : fields)
            vectors.push_back({field.data(), field.size()});
        sd_journal_sendv(vectors.data(), static_cast<int>(vectors.size()));
        return;
    }
    // Held over the write and the flush, so that lines from several threads go out one after
    // another.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::fprintf(stderr, "%s\n", StderrFormOf(line).c_str());
    std::fflush(stderr);
}

void LogLine(Priority priority, const std::string& cabinet, const std::string& text)
{
    Log({priority, cabinet, {}, {}, text});
}

}  // namespace rmk40::service
