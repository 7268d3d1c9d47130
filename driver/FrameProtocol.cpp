#include "driver/FrameProtocol.h"

#include <algorithm>
#include <cstring>

namespace rmk40 {

namespace {

constexpr int32_t kFirstCharacterPolls = 50;
constexpr int32_t kStillPolls = 5;
constexpr char kAcknowledgement[] = ">011";

// The waits keep the deadlines of asking the receive count once per poll
// interval, but sleep on the port until enough characters are there instead:
// a character seen now counts at the next poll after the last one counted.
int32_t PollSeenNow(const DriverState& s)
{
    const int64_t interval = PollPauseMicros(s);
    const int64_t since = s.Port->NowMicros() - s.PollOrigin;
    const auto reached = static_cast<int32_t>(since <= 0 ? 0 : (since + interval - 1) / interval);
    return std::max(s.PollsCounted + 1, reached);
}

int32_t Waiting(DriverState& s)
{
    const int32_t waiting = s.Port->BytesWaiting(s.PortHandle);
    if (waiting == PortLayer::kPortGone)
        s.PortGone = true;
    return std::max(waiting, 0);
}

// Waits until `wanted` characters are waiting or poll `lastPoll` is over and
// counts the poll at which the wait ended; the count then, or kPortGone.
int32_t WaitUntilPoll(DriverState& s, int32_t wanted, int32_t lastPoll)
{
    if (s.PortGone)
        return PortLayer::kPortGone;
    const int64_t end = s.PollOrigin + int64_t {lastPoll} * PollPauseMicros(s);
    const int64_t left = std::clamp<int64_t>(end - s.Port->NowMicros(), 0, INT32_MAX);
    const int32_t waiting = s.Port->WaitForInput(s.PortHandle, wanted, static_cast<int32_t>(left));
    // A wait that ended late (the machine was busy) counts its real poll,
    // so the next still phase gets its full five polls from now.
    s.PollsCounted = PollSeenNow(s);
    if (waiting == PortLayer::kPortGone)
        s.PortGone = true;
    return waiting;
}

// The characters waiting once the first one came (at least 1), 0 when none
// came in time, or kPortGone.
int32_t AwaitFirstCharacter(DriverState& s)
{
    return WaitUntilPoll(s, 1, kFirstCharacterPolls);
}

// The polls a reply may stand still beyond the line's own five: the port's
// jitter allowance, whole polls rounded up (none on a local line).
int32_t AllowancePolls(DriverState& s)
{
    const int64_t allowance = s.Port->StallAllowanceMicros(s.PortHandle);
    const int64_t interval = PollPauseMicros(s);
    return allowance <= 0 || interval <= 0 ? 0 : static_cast<int32_t>((allowance + interval - 1) / interval);
}

// Waits until `enough` characters (counting `already` received ones) are
// waiting, `waitingNow` of them known to wait at the start; false when the
// line stood still for five polls (and the port's allowance) first, or the port is gone.
bool CollectUntil(DriverState& s, int32_t already, int32_t enough, int32_t waitingNow)
{
    if (already >= enough)
        return true;
    if (waitingNow == PortLayer::kPortGone || s.PortGone)
        return false;
    // The phase's first poll finds them all: counted, without a wait.
    if (already + waitingNow >= enough) {
        s.PollsCounted = PollSeenNow(s);
        return true;
    }
    // A phase starts afresh: characters already waiting count as new at its
    // first poll.
    int32_t highest = 0;
    int32_t grewAt = s.PollsCounted + (waitingNow > 0 ? 1 : 0);
    const int32_t stillPolls = kStillPolls + AllowancePolls(s);
    for (;;) {
        const int32_t waiting = WaitUntilPoll(s, enough - already, grewAt + stillPolls);
        if (waiting == PortLayer::kPortGone)
            return false;
        if (waiting > highest) {
            highest = waiting;
            grewAt = s.PollsCounted;
        } else if (s.PollsCounted >= grewAt + stillPolls) {
            return false;
        }
        if (already + waiting >= enough)
            return true;
    }
}

// Appends the waiting characters to ReplyBuffer in reads of at most 32,
// never beyond its 63 characters; what does not fit stays for DiscardInput.
// A read asks for more than may wait and takes what there is, so no count
// is asked before it. Gives the characters known to wait still: 0 once a
// read came back short, or kPortGone.
int32_t ReadWaitingIntoReply(DriverState& s)
{
    while (s.ReplyLength < kMaxFrame) {
        const int32_t chunk = std::min(kMaxRead, kMaxFrame - s.ReplyLength);
        const int32_t got = s.Port->PortRead(s.PortHandle, s.ReceiveBuffer, chunk);
        if (got == PortLayer::kPortGone) {
            s.PortGone = true;
            return PortLayer::kPortGone;
        }
        if (got <= 0 || got > chunk)
            return 0;
        s.ReceiveBuffer[got] = '\0';
        std::memcpy(s.ReplyBuffer + s.ReplyLength, s.ReceiveBuffer, static_cast<size_t>(got));
        s.ReplyLength += got;
        if (got < chunk)
            return 0;
    }
    return Waiting(s);
}

int32_t Code(char c)
{
    return static_cast<unsigned char>(c);
}

char HexDigit(int32_t value)
{
    return static_cast<char>(value < 10 ? '0' + value : 'A' + value - 10);
}

// The value's place in a reply of n characters: a quoted text without its
// quotes, anything else without the checksum.
void TakeValue(DriverState& s)
{
    const int32_t n = s.ReplyLength;
    const bool quoted = s.ReplyBuffer[7] == '"';
    const int32_t first = quoted ? 8 : 7;
    const int32_t count = quoted ? n - 13 : n - 11;
    if (count < 1)
        return;
    std::memcpy(s.ValueBuffer, s.ReplyBuffer + first, static_cast<size_t>(count));
    s.ValueBuffer[count] = '\0';
}

}  // namespace

bool PortOpen(const DriverState& s)
{
    return s.PortHandle > 0 && !s.PortGone;
}

int32_t PollInterval(const DriverState& s)
{
    return static_cast<int32_t>(1000.0 / (s.Baud * 0.1));
}

int32_t LineTimeMicros(const DriverState& s, int32_t characters)
{
    return static_cast<int32_t>(int64_t {characters} * 10 * 1000000 / s.Baud);
}

int32_t PollPauseMicros(const DriverState& s)
{
    const int32_t interval = PollInterval(s);
    return interval > 0 ? interval * 1000 : LineTimeMicros(s, 1);
}

bool BuildRequest(DriverState& s, char command, const char* parameterId, const char* data)
{
    const int32_t idLength = static_cast<int32_t>(std::strlen(parameterId));
    const int32_t dataLength = static_cast<int32_t>(std::strlen(data));
    const int32_t length = idLength + dataLength + 4;
    std::memset(s.RequestBuffer, 0, sizeof s.RequestBuffer);
    s.RequestLength = 0;
    if (length + 7 > kMaxFrame)
        return false;

    char* out = s.RequestBuffer;
    *out++ = '>';
    *out++ = '0';
    *out++ = '1';
    *out++ = command;
    *out++ = static_cast<char>('0' + length / 100);
    *out++ = static_cast<char>('0' + length / 10 % 10);
    *out++ = static_cast<char>('0' + length % 10);
    std::memcpy(out, parameterId, static_cast<size_t>(idLength));
    out += idLength;
    std::memcpy(out, data, static_cast<size_t>(dataLength));
    out += dataLength;

    int32_t sum = 0;
    for (const char* c = s.RequestBuffer; c < out; ++c)
        sum += Code(*c);
    *out++ = HexDigit(sum / 4096);
    *out++ = HexDigit(sum % 4096 / 256);
    *out++ = HexDigit(sum % 256 / 16);
    *out++ = HexDigit(sum % 16);
    s.RequestLength = static_cast<int32_t>(out - s.RequestBuffer);
    return true;
}

void DiscardInput(DriverState& s)
{
    s.Port->PurgeReceived(s.PortHandle);
    if (s.Port->DropsStaleInput())
        return;
    char scrap[kMaxRead];
    for (int32_t waiting = Waiting(s); waiting > 0;) {
        const int32_t got = s.Port->PortRead(s.PortHandle, scrap, std::min(waiting, kMaxRead));
        if (got <= 0)
            return;
        waiting -= got;
    }
}

void SendRequest(DriverState& s)
{
    s.Port->PortWrite(s.PortHandle, s.RequestBuffer, s.RequestLength);
    // The answer cannot start before the request has left the line; at 2400
    // baud a long name frame takes longer than the first-character polls.
    s.PollOrigin = s.Port->NowMicros() + LineTimeMicros(s, s.RequestLength) + s.Port->TransitMicros(s.PortHandle);
    s.PollsCounted = 0;
}

bool WaitAck(DriverState& s)
{
    if (!CollectUntil(s, 0, 4, AwaitFirstCharacter(s)))
        return false;
    // One read of up to 32 takes all that waits; more than four, or more
    // than fit the read, is never an acknowledgement.
    const int32_t got = std::clamp(s.Port->PortRead(s.PortHandle, s.ReceiveBuffer, kMaxRead), 0, kMaxRead);
    s.ReceiveBuffer[got] = '\0';
    return got == 4 && std::memcmp(s.ReceiveBuffer, kAcknowledgement, 4) == 0;
}

const char* ReadValue(DriverState& s)
{
    s.ValueBuffer[0] = '\0';
    std::memset(s.ReplyBuffer, 0, sizeof s.ReplyBuffer);
    s.ReplyLength = 0;

    if (!CollectUntil(s, 0, 7, AwaitFirstCharacter(s)))
        return s.ValueBuffer;
    const int32_t left = ReadWaitingIntoReply(s);

    const int32_t expected
        = 100 * (Code(s.ReplyBuffer[4]) - 48) + 10 * (Code(s.ReplyBuffer[5]) - 48) + (Code(s.ReplyBuffer[6]) - 48) + 7;
    // The second read: after the completion's waits, or at once when more
    // waits than the first read took. A first read that emptied the queue
    // and already holds the whole reply leaves nothing for it.
    if (s.ReplyLength < expected || left != 0) {
        CollectUntil(s, s.ReplyLength, expected, left);
        ReadWaitingIntoReply(s);
    }

    if (s.ReplyLength < expected)
        return s.ValueBuffer;
    TakeValue(s);
    return s.ValueBuffer;
}

const char* QuoteText(DriverState& s, const char* text)
{
    const size_t room = sizeof s.QuoteBuffer - 3;
    const size_t length = std::min(std::strlen(text), room);
    s.QuoteBuffer[0] = '"';
    std::memcpy(s.QuoteBuffer + 1, text, length);
    s.QuoteBuffer[length + 1] = '"';
    s.QuoteBuffer[length + 2] = '\0';
    return s.QuoteBuffer;
}

}  // namespace rmk40
