/*
 * Keeps the answering state of a cabinet: tickEnded can only lose it, reinitialised can only
 * regain it, and reinitialiseDue paces the attempts in between from the two stored times.
 */
#include "cabinet/AnswerWatch.h"

namespace rmk40::cabinet {

AnswerChange AnswerWatch::tickEnded(TickOutcome outcome, Time now)
{
    if (!answering_)
        return AnswerChange::None;
    if (outcome == TickOutcome::Answered) {
        unansweredTicks_ = 0;
        return AnswerChange::None;
    }
    ++unansweredTicks_;
    // The first unanswered tick counts 1, below 2, and is tolerated; the second loses the cabinet.
    if (outcome != TickOutcome::PortGone && unansweredTicks_ < kUnansweredTicksToLose)
        return AnswerChange::None;
    answering_ = false;
    unansweredTicks_ = 0;
    silentSince_ = now;
    lastAttempt_.reset();
    return AnswerChange::Lost;
}

bool AnswerWatch::reinitialiseDue(Time now) const
{
    if (answering_)
        return false;
    if (!silentSince_ || !lastAttempt_)
        return true;
    // Silent since 0 ms, every tick up to 9,999 ms is due; later, an attempt at 12,000 ms makes
    // the next one due from 22,000 ms.
    return now - *silentSince_ < kEveryTickPeriod || now - *lastAttempt_ >= kSlowRetryPeriod;
}

AnswerChange AnswerWatch::reinitialised(bool succeeded, Time now)
{
    if (answering_)
        return AnswerChange::None;
    if (succeeded) {
        answering_ = true;
        unansweredTicks_ = 0;
        silentSince_.reset();
        lastAttempt_.reset();
        return AnswerChange::Regained;
    }
    // Later failures keep the first time, otherwise the every-tick period would never run out.
    if (!silentSince_)
        silentSince_ = now;
    lastAttempt_ = now;
    return AnswerChange::None;
}

}  // namespace rmk40::cabinet
