/*
 * Turns a finished device answer into the timed segments that go on the line, spending armed
 * faults on the way. Suppression comes first, then changes to the frame, then cutting, noise,
 * delay and splitting, so a later step works on the bytes the earlier ones left. The noise
 * generator's state lives in the object, so clear() restarts its sequence along with the settings.
 */
#include "sim/FaultPlan.h"

#include "sim/Frame.h"

#include <algorithm>

namespace rmk40sim {

std::string FaultPlan::garbage(int count)
{
    // A fixed pseudo-random sequence keeps runs reproducible. No ">" so the
    // bytes can never be mistaken for the start of a frame.
    std::string bytes;
    while (static_cast<int>(bytes.size()) < count) {
        // A xorshift step never turns a nonzero state into zero, so the sequence cannot get stuck
        // there.
        random_ ^= random_ << 13;
        random_ ^= random_ >> 17;
        random_ ^= random_ << 5;
        const char c = static_cast<char>(random_ & 0xFFu);
        if (c != '>')
            bytes += c;
    }
    return bytes;
}

std::optional<Reply> FaultPlan::shape(std::string answer, bool isAck, TimePoint due, int baud)
{
    // Both early returns leave the other one-off faults armed for the first reply that gets
    // through.
    if (silence)
        return std::nullopt;
    if (dropReplies > 0) {
        --dropReplies;
        return std::nullopt;
    }
    if (isAck && extraAfterAck > 0) {
        answer.append(static_cast<std::size_t>(extraAfterAck), '0');
        extraAfterAck = 0;
    }
    if (!isAck && badLength && answer.size() >= 7) {
        answer.replace(4, 3, "0?9");
        badLength = false;
    }
    // Seven header and four checksum characters leave at least one value character at size 12. A
    // 14-character reply with value "120" has its index 3 / 2 = 1 replaced, giving "1x0" for 'x'.
    if (!isAck && damageWith != 0 && answer.size() >= 12) {
        // A value hit on the line but framed afresh: length and checksum fit,
        // so only the value itself can tell.
        std::string value = answer.substr(7, answer.size() - 11);
        value[value.size() / 2] = damageWith;
        answer = buildFrame(answer[3], value);
        damageWith = 0;
    }
    if (shortBy > 0) {
        // One character always stays: a 4-character acknowledgement with shortBy 10 loses only 3.
        const std::size_t cut = std::min(static_cast<std::size_t>(shortBy), answer.size() - 1);
        answer.resize(answer.size() - cut);
        shortBy = 0;
    }
    if (garbageBytes > 0) {
        const std::string noise = garbage(garbageBytes);
        answer = garbageInstead ? noise : noise + answer;
        garbageBytes = 0;
        garbageInstead = false;
    }

    Reply reply;
    reply.due = due + std::chrono::milliseconds(slowMs);
    reply.baud = baud;
    slowMs = 0;
    // The position counts any noise put in front. A split that would leave a part empty stays
    // armed for a longer reply.
    if (splitAfter && *splitAfter > 0 && *splitAfter < answer.size()) {
        reply.segments.push_back({answer.substr(0, *splitAfter), {}});
        reply.segments.push_back({answer.substr(*splitAfter), std::chrono::milliseconds(splitPauseMs)});
        splitAfter.reset();
        splitPauseMs = 0;
    } else {
        reply.segments.push_back({std::move(answer), {}});
    }
    return reply;
}

void FaultPlan::clear()
{
    *this = FaultPlan();
}

std::string FaultPlan::describe() const
{
    std::string text;
    text += "fault.silence=" + std::string(silence ? "on" : "off") + "\n";
    text += "fault.drop=" + std::to_string(dropReplies) + "\n";
    text += "fault.split="
        + (splitAfter ? std::to_string(*splitAfter) + " " + std::to_string(splitPauseMs) : std::string("off")) + "\n";
    text += "fault.garbage=" + std::to_string(garbageBytes) + (garbageInstead ? " instead" : "") + "\n";
    text += "fault.short=" + std::to_string(shortBy) + "\n";
    text += "fault.badlength=" + std::string(badLength ? "on" : "off") + "\n";
    text += "fault.damaged=" + (damageWith != 0 ? std::string(1, damageWith) : std::string("off")) + "\n";
    text += "fault.extra=" + std::to_string(extraAfterAck) + "\n";
    text += "fault.slow=" + std::to_string(slowMs) + "\n";
    return text;
}

}  // namespace rmk40sim
