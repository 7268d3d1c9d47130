/*
 * Carries the port layer over one TCP connection to a serial server, either as a raw stream or
 * with telnet COM-PORT commands. PortAvailable or OpenPort connects, ConfigurePort then sets or
 * confirms the speed, and ClosePort drops everything. Arriving bytes pass through Pump into
 * received_, which PortRead, BytesWaiting and WaitForInput look at. A lost connection only sets
 * gone_, and the socket stays open until Drop. The round trips timed while connecting and
 * configuring feed TransitMicros and StallAllowanceMicros, by which the frame code lengthens its
 * waits.
 */
#include "driver/NetworkPort.h"

#include "driver/FrameTrace.h"
#include "driver/PortFailure.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace rmk40 {

namespace {

// A server that takes a client it cannot serve says so and closes at once;
// a raw stream has no greeting, so the first moments tell.
constexpr int64_t kRefusalWindowMicros = 250'000;
constexpr int64_t kRoundTripRefreshMicros = 1'000'000;

// What a refusing server said, cut to one short printable line.
std::string PrintableLine(const std::string& text)
{
    std::string line;
    for (const char c : text) {
        if (c == '\r' || c == '\n') {
            // Line breaks before the first kept character are skipped and the next one ends the
            // text, so "\r\nPort busy\r\nBye" gives "Port busy".
            if (!line.empty())
                break;
            continue;
        }
        if (static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 127)
            line += c;
        if (line.size() >= 60)
            break;
    }
    return line;
}

}  // namespace

NetworkPort::NetworkPort(PortAddress address, std::string name) : address_(std::move(address)), name_(std::move(name))
{
}

NetworkPort::~NetworkPort()
{
    Drop();
}

// Drop empties received_, so detail must be a string of its own, as the result of PrintableLine
// is.
int NetworkPort::Fail(int error, const std::string& detail)
{
    Drop();
    lastOpenError_ = error;
    lastOpenFailure_ = DescribePortFailure(name_, error);
    if (!detail.empty())
        lastOpenFailure_ += " (" + detail + ")";
    return -1;
}

// A lost connection keeps its handle until Drop, so characters that came before the loss can still
// be read.
bool NetworkPort::Holds(int32_t handle) const
{
    return socket_.IsOpen() && handle == socket_.Handle();
}

// Error and Reason are read after Drop, so they have to survive the socket's Close.
int NetworkPort::FailConnect()
{
    Drop();
    lastOpenError_ = socket_.Error();
    lastOpenFailure_ = name_ + ": " + socket_.Reason();
    return -1;
}

// Resets all state of a connection together: a leftover gone_ or adopted_ would make the next one
// look lost or taken, and a leftover pendingOut_ would send it an old purge.
void NetworkPort::Drop()
{
    socket_.Close();
    adopted_ = false;
    gone_ = false;
    telnet_.Reset();
    received_.clear();
    pendingOut_.clear();
}

int NetworkPort::Connect()
{
    Drop();
    // One deadline covers the TCP connect and the wait for the first answer, so a slow connect
    // leaves the server less time to reply.
    const int64_t deadline = NowMicros() + int64_t {kConnectMillis} * 1000;
    if (!socket_.Connect(address_.host, address_.service, deadline - NowMicros()))
        return FailConnect();

    const int64_t started = NowMicros();
    if (address_.kind == PortAddress::Kind::Rfc2217) {
        // Asking the server's speed (value 0) proves it serves us: a server
        // that refuses a second client closes before it answers.
        SendRaw(telnet_.Greeting() + TelnetCodec::ComPortCommand(TelnetCodec::SetBaudRate, TelnetCodec::BaudValue(0)));
        if (!AwaitAnswers(TelnetCodec::SetBaudRate, 1, deadline)) {
            if (gone_)
                return Fail(EBUSY, PrintableLine(received_));
            return Fail(telnet_.ComPortAgreed() ? ETIMEDOUT : EPROTONOSUPPORT, "no COM-PORT-OPTION answer");
        }
    } else {
        // An accepted raw connection waits out this window, or up to the deadline if that is
        // nearer; characters arriving meanwhile only continue the loop.
        const int64_t until = std::min(deadline, started + kRefusalWindowMicros);
        while (!gone_ && WaitReadable(until))
            Pump();
        if (gone_)
            return Fail(EBUSY, PrintableLine(received_));
    }
    // A raw stream's refusal window measures nothing; the system's estimate
    // stands for it.
    measuredMicros_ = address_.kind == PortAddress::Kind::RawTcp
        ? 0
        : static_cast<int32_t>(std::min<int64_t>(NowMicros() - started, INT32_MAX));
    UpdateRoundTrip();
    received_.clear();  // whatever the line had before we came is stale
    lastOpenError_ = 0;
    lastOpenFailure_.clear();
    return socket_.Handle();
}

bool NetworkPort::WaitReadable(int64_t deadline)
{
    const int64_t left = deadline - NowMicros();
    return left > 0 && socket_.WaitReadable(left);
}

// The number wanted is compared with the codec's running count, not with answers since the call.
// Connect can ask for 1 because Drop has just reset the codec; ConfigurePort asks for one more
// than it noted before sending.
bool NetworkPort::AwaitAnswers(uint8_t command, unsigned answers, int64_t deadline)
{
    for (;;) {
        Pump();
        if (telnet_.Answers(command) >= answers)
            return true;
        if (gone_ || !WaitReadable(deadline))
            return telnet_.Answers(command) >= answers;
    }
}

void NetworkPort::Pump()
{
    if (!socket_.IsOpen() || gone_)
        return;
    char chunk[4096];
    for (;;) {
        // Zero means nothing is waiting and a negative count means the connection has ended. A
        // read of exactly 4096 goes round again, since more may wait; after a shorter one, a close
        // is noticed by the next Pump.
        const long got = socket_.Receive(chunk, sizeof chunk);
        if (got == 0)
            return;
        if (got < 0) {
            gone_ = true;  // closed by the server, or broken
            return;
        }
        if (address_.kind == PortAddress::Kind::Rfc2217) {
            std::string reply;
            telnet_.Feed(chunk, static_cast<std::size_t>(got), received_, reply);
            if (!reply.empty())
                SendRaw(reply);
        } else {
            received_.append(chunk, static_cast<std::size_t>(got));
        }
        if (static_cast<std::size_t>(got) < sizeof chunk)
            return;  // the rest would only be "nothing waiting"
    }
}

void NetworkPort::SendRaw(const std::string& bytes)
{
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0 && socket_.IsOpen() && !gone_) {
        const long sent = socket_.Send(next, left);
        // Nothing could be taken just now, so wait for room and retry the same bytes; a server
        // that accepts nothing for kConnectMillis counts as gone.
        if (sent == 0) {
            if (!socket_.WaitWritable(int64_t {kConnectMillis} * 1000))
                gone_ = true;
            continue;
        }
        if (sent < 0) {
            gone_ = true;
            return;
        }
        next += sent;
        left -= static_cast<std::size_t>(sent);
    }
}

void NetworkPort::UpdateRoundTrip()
{
    // The larger value is used because waiting too long only delays a failure, while waiting too
    // briefly cuts off a good reply.
    roundTripMicros_ = std::max(measuredMicros_, socket_.SystemRoundTripMicros());
    roundTripCheckedAt_ = NowMicros();
}

// A successful check leaves its connection open but not adopted, and OpenPort takes over that same
// one, so the server sees a single client. Once adopted, both calls report EBUSY until ClosePort.
bool NetworkPort::PortAvailable(int32_t)
{
    if (socket_.IsOpen() && adopted_) {
        lastOpenError_ = EBUSY;
        lastOpenFailure_ = DescribePortFailure(name_, EBUSY);
        return false;
    }
    return socket_.IsOpen() || Connect() >= 0;
}

int32_t NetworkPort::OpenPort(int32_t, int32_t, int32_t)
{
    if (socket_.IsOpen() && adopted_) {
        lastOpenError_ = EBUSY;
        lastOpenFailure_ = DescribePortFailure(name_, EBUSY);
        return -1;
    }
    if (!socket_.IsOpen() && Connect() < 0)
        return -1;
    adopted_ = true;
    return socket_.Handle();
}

bool NetworkPort::ConfigurePort(int32_t handle, int32_t baud)
{
    if (handle <= 0 || !Holds(handle) || gone_)
        return false;
    // A raw stream cannot carry a speed change, so this only confirms that the requested speed is
    // the one in the address.
    if (address_.kind == PortAddress::Kind::RawTcp)
        return baud == address_.baud;
    using T = TelnetCodec;
    // Noted before anything is sent; otherwise answers from Connect's speed query would pass for
    // answers to these settings.
    const unsigned before[]
        = {telnet_.Answers(T::SetBaudRate), telnet_.Answers(T::SetDataSize), telnet_.Answers(T::SetParity),
           telnet_.Answers(T::SetStopSize), telnet_.Answers(T::SetControl)};
    const int64_t started = NowMicros();
    const int64_t deadline = started + int64_t {kConnectMillis} * 1000;
    // DTR and RTS first: a server whose line has no modem lines (a
    // pseudo-terminal) leaves those two unanswered, so the wait is for the
    // answers that follow them.
    SendRaw(T::ComPortCommand(T::SetControl, {T::kDtrOff}) + T::ComPortCommand(T::SetControl, {T::kRtsOff})
            + T::ComPortCommand(T::SetBaudRate, T::BaudValue(static_cast<uint32_t>(baud)))
            + T::ComPortCommand(T::SetDataSize, {8}) + T::ComPortCommand(T::SetParity, {T::kParityNone})
            + T::ComPortCommand(T::SetStopSize, {T::kOneStopBit})
            + T::ComPortCommand(T::SetControl, {T::kNoFlowControl}));
    if (!AwaitAnswers(T::SetBaudRate, before[0] + 1, deadline))
        return false;
    measuredMicros_ = static_cast<int32_t>(std::min<int64_t>(NowMicros() - started, INT32_MAX));
    // The line is set when the server has answered every setting.
    const bool set = AwaitAnswers(T::SetDataSize, before[1] + 1, deadline)
        && AwaitAnswers(T::SetParity, before[2] + 1, deadline) && AwaitAnswers(T::SetStopSize, before[3] + 1, deadline)
        && AwaitAnswers(T::SetControl, before[4] + 1, deadline);
    UpdateRoundTrip();
    // An answer alone is not enough: a server that replies 9600 to a request for 19200 makes this
    // false.
    return set && telnet_.LastAnswer(T::SetBaudRate) == T::BaudValue(static_cast<uint32_t>(baud));
}

void NetworkPort::PortWrite(int32_t handle, const char* chars, int32_t count)
{
    if (!Holds(handle) || count <= 0)
        return;
    TraceFrame(TraceDirection::Sent, chars, count);
    std::string out;
    // Swapping empties pendingOut_, so a stored purge command goes out once, ahead of the request.
    // The trace shows only the caller's characters, without telnet bytes.
    out.swap(pendingOut_);
    if (address_.kind == PortAddress::Kind::Rfc2217)
        out += TelnetCodec::Escape(chars, static_cast<std::size_t>(count));
    else
        out.append(chars, static_cast<std::size_t>(count));
    SendRaw(out);
}

int32_t NetworkPort::PortRead(int32_t handle, char* buffer, int32_t count)
{
    if (!Holds(handle))
        return kPortGone;
    if (count <= 0)
        return 0;
    if (received_.size() < static_cast<std::size_t>(count))
        Pump();
    const auto got = static_cast<int32_t>(std::min(received_.size(), static_cast<std::size_t>(count)));
    // The loss is reported only once received_ is empty: with 7 characters left and 32 asked for,
    // this read gives 7 and the next gives kPortGone.
    if (got == 0)
        return gone_ ? kPortGone : 0;
    std::memcpy(buffer, received_.data(), static_cast<std::size_t>(got));
    received_.erase(0, static_cast<std::size_t>(got));
    TraceFrame(TraceDirection::Received, buffer, got);
    return got;
}

int32_t NetworkPort::BytesWaiting(int32_t handle)
{
    if (!Holds(handle))
        return kPortGone;
    Pump();
    if (received_.empty() && gone_)
        return kPortGone;
    return static_cast<int32_t>(std::min<std::size_t>(received_.size(), INT32_MAX));
}

int32_t NetworkPort::WaitForInput(int32_t handle, int32_t wanted, int32_t timeoutMicros)
{
    if (!Holds(handle))
        return kPortGone;
    const int64_t deadline = NowMicros() + timeoutMicros;
    for (;;) {
        Pump();
        const auto waiting = static_cast<int32_t>(std::min<std::size_t>(received_.size(), INT32_MAX));
        // Checked before gone_, so a complete reply counts even if the server closed right after
        // it. With a timeout of 0 the loop pumps once and returns what is there.
        if (waiting >= wanted)
            return waiting;
        if (gone_)
            return kPortGone;
        if (!WaitReadable(deadline))
            return waiting;
    }
}

void NetworkPort::ClosePort(int32_t handle)
{
    if (handle > 0 && Holds(handle))
        Drop();
}

void NetworkPort::Pause(int32_t microseconds)
{
    PauseMicros(microseconds);
}

int32_t NetworkPort::FixedBaud() const
{
    return address_.kind == PortAddress::Kind::RawTcp ? address_.baud : 0;
}

bool NetworkPort::ConfiguresInPlace() const
{
    return address_.kind == PortAddress::Kind::Rfc2217;
}

// SendRequest adds this to the start of its polls. The estimate is refreshed at most once a
// second.
int32_t NetworkPort::TransitMicros(int32_t handle)
{
    if (!Holds(handle))
        return 0;
    if (NowMicros() - roundTripCheckedAt_ >= kRoundTripRefreshMicros)
        UpdateRoundTrip();
    return roundTripMicros_;
}

int32_t NetworkPort::StallAllowanceMicros(int32_t handle)
{
    constexpr int32_t kJitterFloorMicros = 5000;
    if (!Holds(handle))
        return 0;
    // AllowancePolls turns this into extra still polls: at 9600 baud a poll is 1 ms, so the 5000
    // floor adds 5 to the usual 5.
    return std::max({TransitMicros(handle), kJitterFloorMicros, socket_.AcknowledgementDelayMicros()});
}

// Leaves received_ alone, and assigns rather than appends, so repeated purges before a write send
// one command.
void NetworkPort::PurgeReceived(int32_t handle)
{
    // Goes out with the request that follows, in the same segment.
    if (Holds(handle) && address_.kind == PortAddress::Kind::Rfc2217)
        pendingOut_ = TelnetCodec::ComPortCommand(TelnetCodec::PurgeData, {TelnetCodec::kPurgeReceiveBuffer});
}

}  // namespace rmk40
