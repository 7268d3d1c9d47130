/*
 * Carries one TCP connection over a POSIX socket that stays non-blocking throughout. Connect
 * resolves the host, tries its addresses in turn under one shared deadline and tunes the socket
 * that connects; its descriptor then serves as both socket_ and handle_ until Close. Receive and
 * Send return at once, so a caller sleeps in WaitReadable or WaitWritable and lets the next call
 * tell what happened. Both waits, and the connecting itself, go through one ppoll helper.
 */
#include "driver/StreamSocket.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rmk40 {

namespace {

// A connection whose far end vanished without a word is given up after the
// keepalive probes (idle 5 s, then 3 probes 2 s apart) or 10 s of unanswered
// data.
constexpr int kKeepIdleSeconds = 5;
constexpr int kKeepIntervalSeconds = 2;
constexpr int kKeepProbes = 3;
constexpr int kUserTimeoutMillis = 10'000;

void TuneSocket(int fd)
{
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepIdleSeconds, sizeof kKeepIdleSeconds);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepIntervalSeconds, sizeof kKeepIntervalSeconds);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &kKeepProbes, sizeof kKeepProbes);
    ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &kUserTimeoutMillis, sizeof kUserTimeoutMillis);
}

// Above 2, as a tty's descriptor, so 0 stays free as "no port".
int AboveStandardStreams(int fd)
{
    if (fd < 0 || fd > 2)
        return fd;
    // F_DUPFD_CLOEXEC takes the lowest free number from 3 up and sets close-on-exec on the copy,
    // which a plain dup would lose. Non-blocking mode carries over, as both numbers name the same
    // open socket.
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    return moved;
}

timespec Timespec(int64_t micros)
{
    // A deadline already passed leaves a negative rest, which ppoll would reject; as 0 it only
    // looks, without sleeping. 2,500,000 micros become 2 s and 500,000,000 ns.
    micros = std::max<int64_t>(micros, 0);
    return {static_cast<time_t>(micros / 1000000), static_cast<long>(micros % 1000000) * 1000L};
}

// Waits for the descriptor; false when the time is up first.
bool AwaitEvent(int fd, short events, int64_t micros)
{
    pollfd p {fd, events, 0};
    const timespec timeout = Timespec(micros);
    int ready;
    do {
        ready = ::ppoll(&p, 1, &timeout, nullptr);
    } while (ready < 0 && errno == EINTR);
    // ppoll also reports errors and hang-ups, whatever was asked for: true means something
    // happened, not that it went well.
    return ready > 0;
}

int ConnectOne(const addrinfo& ai, int64_t micros, int& error)
{
    int fd
        = AboveStandardStreams(::socket(ai.ai_family, ai.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai.ai_protocol));
    if (fd < 0) {
        error = errno;
        return -1;
    }
    if (::connect(fd, ai.ai_addr, ai.ai_addrlen) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            // Stands if the wait runs out. An attempt that ends makes the socket writable whether
            // it succeeded or failed, so SO_ERROR then replaces this with 0 or the real cause.
            error = ETIMEDOUT;
            if (AwaitEvent(fd, POLLOUT, micros)) {
                socklen_t size = sizeof error;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
            }
        }
        if (error != 0 && error != EINPROGRESS) {
            ::close(fd);
            return -1;
        }
    }
    error = 0;
    return fd;
}

}  // namespace

StreamSocket::~StreamSocket()
{
    Close();
}

bool StreamSocket::Fail(int error, std::string reason)
{
    error_ = error;
    reason_ = std::move(reason);
    return false;
}

bool StreamSocket::Connect(const std::string& host, const std::string& service, int64_t micros)
{
    Close();
    // One deadline for all addresses, with the name lookup counted in: of 3 s, a first address
    // that fails after 1 s leaves the second about 2 s.
    const int64_t deadline = SteadyMicros() + micros;
    addrinfo hints {};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (const int status = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); status != 0)
        return Fail(EHOSTUNREACH, std::string(std::strerror(EHOSTUNREACH)) + " (" + ::gai_strerror(status) + ")");
    // Reported as it is only if the list holds no address; otherwise the last failed attempt has
    // put its own error here.
    int error = ECONNREFUSED;
    int fd = -1;
    for (const addrinfo* ai = found; ai && fd < 0; ai = ai->ai_next)
        fd = ConnectOne(*ai, deadline - SteadyMicros(), error);
    ::freeaddrinfo(found);
    if (fd < 0)
        return Fail(error, std::strerror(error));
    TuneSocket(fd);
    socket_ = fd;
    handle_ = fd;
    error_ = 0;
    reason_.clear();
    return true;
}

bool StreamSocket::WaitReadable(int64_t micros) const
{
    return AwaitEvent(static_cast<int>(socket_), POLLIN, micros);
}

bool StreamSocket::WaitWritable(int64_t micros) const
{
    return AwaitEvent(static_cast<int>(socket_), POLLOUT, micros);
}

// `size` must be above 0: recv answers an empty buffer with 0, which is taken here for the far
// end's close. Quick acknowledgement is no lasting setting on Linux, so it is asked for again
// after each successful read.
long StreamSocket::Receive(char* buffer, std::size_t size)
{
    const int fd = static_cast<int>(socket_);
    for (;;) {
        const ssize_t got = ::recv(fd, buffer, size, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return 0;
        if (got <= 0)
            return -1;  // closed by the server, or broken
        // A server that leaves Nagle's algorithm on holds a reply's next
        // characters until its first ones are acknowledged; delayed
        // acknowledgements would make that 40 ms in the middle of a reply.
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
        return static_cast<long>(got);
    }
}

long StreamSocket::Send(const char* bytes, std::size_t size)
{
    for (;;) {
        // Without MSG_NOSIGNAL, writing to a broken connection would raise SIGPIPE, which by
        // default ends the process. Fewer bytes than `size` may go out; the rest is left to the
        // caller.
        const ssize_t sent = ::send(static_cast<int>(socket_), bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return 0;
        return sent <= 0 ? -1 : static_cast<long>(sent);
    }
}

// Every receive asks for the acknowledgement at once.
int32_t StreamSocket::AcknowledgementDelayMicros() const
{
    return 0;
}

int32_t StreamSocket::SystemRoundTripMicros() const
{
    tcp_info info {};
    socklen_t size = sizeof info;
    if (socket_ < 0 || ::getsockopt(static_cast<int>(socket_), IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
        return 0;
    return static_cast<int32_t>(std::min<uint32_t>(info.tcpi_rtt, INT32_MAX));
}

void StreamSocket::Close()
{
    if (socket_ >= 0)
        ::close(static_cast<int>(socket_));
    // Marked closed so that a second Close, such as the destructor's, cannot close a number the
    // system has since given to something else.
    socket_ = -1;
    handle_ = 0;
}

void PauseMicros(int32_t micros)
{
    if (micros <= 0) {
        ::sched_yield();
        return;
    }
    timespec pause = Timespec(micros);
    // clock_nanosleep returns the error instead of setting errno, and on a signal writes the time
    // left into `pause`, so the loop sleeps just the remainder.
    while (::clock_nanosleep(CLOCK_MONOTONIC, 0, &pause, &pause) == EINTR) {
    }
}

}  // namespace rmk40
