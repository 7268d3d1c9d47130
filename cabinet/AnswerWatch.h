#pragma once
// Whether a cabinet answers, judged from the outcome of each polling tick, and
// when a front end should re-initialise one that does not. Plain C++ on a
// time the caller passes in, so tests run it on virtual time.
//
// The rule:
// - A cabinet stops answering after two consecutive ticks without any answer
//   (every request of the tick unanswered), or at once when the port reports
//   that it is gone (hang-up, I/O error, end of file). A tick with at least one
//   answer counts as answered, so one lost reply never trips it.
// - While it does not answer, the front end closes the port and initialises
//   again (close + init on the same port index): on every tick during the
//   first 10 s after the answers stopped, then once every 10 s.
// - It answers again with the first successful re-initialisation.
// - Before the first successful initialisation it counts as not answering,
//   with the same back-off counted from the first failed attempt.

#include <chrono>
#include <optional>

namespace rmk40::cabinet {

enum class TickOutcome {
    Answered,    // at least one request of the tick got an answer
    Unanswered,  // no request got an answer
    PortGone,    // the port reported hang-up, I/O error or end of file
};

enum class AnswerChange {
    None,
    Lost,      // the answers stopped
    Regained,  // a re-initialisation succeeded
};

class AnswerWatch {
public:
    using Time = std::chrono::milliseconds;  // on any steady clock

    static constexpr int kUnansweredTicksToLose = 2;
    static constexpr Time kEveryTickPeriod {10'000};
    static constexpr Time kSlowRetryPeriod {10'000};

    bool answering() const { return answering_; }

    // A tick of an answering cabinet has ended.
    AnswerChange tickEnded(TickOutcome outcome, Time now);

    // Whether the front end should try a re-initialisation on this tick.
    bool reinitialiseDue(Time now) const;

    // The outcome of a re-initialisation attempt.
    AnswerChange reinitialised(bool succeeded, Time now);

private:
    bool answering_ = false;
    int unansweredTicks_ = 0;
    std::optional<Time> silentSince_;
    std::optional<Time> lastAttempt_;
};

}  // namespace rmk40::cabinet
