/*
 * Writes a log line to the journal or to stderr, with the cabinet's name in front either way.
 */
#include "service/Journal.h"

#include <systemd/sd-journal.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace rmk40::service {

namespace {

// systemd sets JOURNAL_STREAM for a service whose output goes to the journal.
bool UnderJournal()
{
    // The environment is looked up at the first call only, and the answer holds for the life of
    // the process.
    static const bool journal = std::getenv("JOURNAL_STREAM") != nullptr;
    return journal;
}

}  // namespace

void LogLine(Priority priority, const std::string& cabinet, const std::string& text)
{
    // A text that brings its own ": " gets no second one: for cabinet "a", both "lost" and ":
    // lost" give "a: lost".
    const std::string line = cabinet.empty() ? text : cabinet + (text.rfind(": ", 0) == 0 ? "" : ": ") + text;
    if (UnderJournal()) {
        sd_journal_send("MESSAGE=%s", line.c_str(), "PRIORITY=%d", static_cast<int>(priority), "RMK40_CABINET=%s",
                        cabinet.c_str(), nullptr);
        return;
    }
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::fprintf(stderr, "rmk40d: %s\n", line.c_str());
    std::fflush(stderr);
}

}  // namespace rmk40::service
