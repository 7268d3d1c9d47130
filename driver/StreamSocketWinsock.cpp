#include "driver/StreamSocket.h"

#include "driver/WindowsErrorText.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>
// After <winsock2.h>, whose types they use.
#include <mstcpip.h>
#include <windows.h>
#include <ws2tcpip.h>

namespace rmk40 {

namespace {

// A connection whose far end vanished without a word is given up after the
// keepalive probes: idle 5 s, then probes 2 s apart (Windows sends ten).
constexpr ULONG kKeepIdleMillis = 5000;
constexpr ULONG kKeepIntervalMillis = 2000;
// Windows holds an acknowledgement back for up to 200 ms; the call that
// asks it to acknowledge every segment is not there on every version (nor
// under Wine, whose sockets are the host's).
constexpr int32_t kAcknowledgementDelayMicros = 200'000;

SOCKET Native(std::intptr_t socket)
{
    return static_cast<SOCKET>(socket);
}

// Winsock is started once, at the first connection rather than when the
// DLL is loaded, where the loader's lock forbids it; it stays started for
// the life of the process. 0, or the reason it did not start.
int StartWinsock()
{
    static const int status = [] {
        WSADATA data {};
        return ::WSAStartup(MAKEWORD(2, 2), &data);
    }();
    return status;
}

// The errno value that stands for a Winsock error, as the statuses and
// hints of every platform are built on those.
int ErrnoOf(int error)
{
    switch (error) {
    case 0: return 0;
    case WSAECONNREFUSED: return ECONNREFUSED;
    case WSAETIMEDOUT: return ETIMEDOUT;
    case WSAEHOSTUNREACH:
    case WSAEHOSTDOWN:
    case WSAHOST_NOT_FOUND:
    case WSATRY_AGAIN:
    case WSANO_RECOVERY:
    case WSANO_DATA:
    case WSATYPE_NOT_FOUND: return EHOSTUNREACH;
    case WSAENETUNREACH:
    case WSAENETDOWN: return ENETUNREACH;
    case WSAEADDRNOTAVAIL: return EADDRNOTAVAIL;
    case WSAEACCES: return EACCES;
    case WSAECONNRESET:
    case WSAECONNABORTED: return ECONNRESET;
    default: return EIO;
    }
}

timeval Timeval(int64_t micros)
{
    micros = std::clamp<int64_t>(micros, 0, int64_t {INT_MAX} * 1000000);
    return {static_cast<long>(micros / 1000000), static_cast<long>(micros % 1000000)};
}

// Waits for the socket to read or, with `write`, to write, or for a
// connection under way to fail; false when the time is up first.
bool Await(SOCKET socket, bool write, int64_t micros)
{
    fd_set ready, failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(socket, &ready);
    FD_SET(socket, &failed);
    timeval timeout = Timeval(micros);
    return ::select(0, write ? nullptr : &ready, write ? &ready : nullptr, &failed, &timeout) > 0;
}

void TuneSocket(SOCKET socket)
{
    const BOOL on = TRUE;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    ::setsockopt(socket, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on), sizeof on);
    tcp_keepalive keepalive {1, kKeepIdleMillis, kKeepIntervalMillis};
    DWORD returned = 0;
    ::WSAIoctl(socket, SIO_KEEPALIVE_VALS, &keepalive, sizeof keepalive, nullptr, 0, &returned, nullptr, nullptr);
    TCP_ACK_FREQUENCY_PARAMETERS everySegment {1};
    ::WSAIoctl(socket, SIO_TCP_SET_ACK_FREQUENCY, &everySegment, sizeof everySegment, nullptr, 0, &returned, nullptr,
               nullptr);
}

// A connected socket, or INVALID_SOCKET with the Winsock error.
SOCKET ConnectOne(const addrinfo& ai, int64_t micros, int& error)
{
    const SOCKET socket = ::socket(ai.ai_family, ai.ai_socktype, ai.ai_protocol);
    if (socket == INVALID_SOCKET) {
        error = ::WSAGetLastError();
        return INVALID_SOCKET;
    }
    // Programs the caller starts do not inherit the connection.
    ::SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
    u_long nonBlocking = 1;
    ::ioctlsocket(socket, FIONBIO, &nonBlocking);
    error = 0;
    if (::connect(socket, ai.ai_addr, static_cast<int>(ai.ai_addrlen)) != 0) {
        error = ::WSAGetLastError();
        if (error == WSAEWOULDBLOCK) {
            error = WSAETIMEDOUT;
            if (Await(socket, true, micros)) {
                int size = sizeof error;
                ::getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
            }
        }
    }
    if (error != 0) {
        ::closesocket(socket);
        return INVALID_SOCKET;
    }
    return socket;
}

}  // namespace

StreamSocket::~StreamSocket()
{
    Close();
}

bool StreamSocket::Fail(int error, std::string reason)
{
    error_ = ErrnoOf(error);
    reason_ = std::move(reason);
    return false;
}

bool StreamSocket::Connect(const std::string& host, const std::string& service, int64_t micros)
{
    Close();
    const int64_t deadline = SteadyMicros() + micros;
    if (const int status = StartWinsock(); status != 0)
        return Fail(status, WindowsErrorText(static_cast<unsigned long>(status)));
    addrinfo hints {};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (const int status = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); status != 0)
        return Fail(status, WindowsErrorText(static_cast<unsigned long>(status)));
    int error = WSAECONNREFUSED;
    SOCKET socket = INVALID_SOCKET;
    for (const addrinfo* ai = found; ai && socket == INVALID_SOCKET; ai = ai->ai_next)
        socket = ConnectOne(*ai, deadline - SteadyMicros(), error);
    ::freeaddrinfo(found);
    if (socket == INVALID_SOCKET)
        return Fail(error, WindowsErrorText(static_cast<unsigned long>(error)));
    TuneSocket(socket);
    socket_ = static_cast<std::intptr_t>(socket);
    // A SOCKET need not fit 32 bits: the library sees a number per connection.
    handle_ = lastHandle_ = lastHandle_ == INT32_MAX ? 1 : lastHandle_ + 1;
    error_ = 0;
    reason_.clear();
    return true;
}

bool StreamSocket::WaitReadable(int64_t micros) const
{
    return Await(Native(socket_), false, micros);
}

bool StreamSocket::WaitWritable(int64_t micros) const
{
    return Await(Native(socket_), true, micros);
}

long StreamSocket::Receive(char* buffer, std::size_t size)
{
    const int got = ::recv(Native(socket_), buffer, static_cast<int>(std::min<std::size_t>(size, INT_MAX)), 0);
    if (got == SOCKET_ERROR && ::WSAGetLastError() == WSAEWOULDBLOCK)
        return 0;
    return got <= 0 ? -1 : got;  // closed by the server, or broken
}

long StreamSocket::Send(const char* bytes, std::size_t size)
{
    const int sent = ::send(Native(socket_), bytes, static_cast<int>(std::min<std::size_t>(size, INT_MAX)), 0);
    if (sent == SOCKET_ERROR && ::WSAGetLastError() == WSAEWOULDBLOCK)
        return 0;
    return sent <= 0 ? -1 : sent;
}

int32_t StreamSocket::AcknowledgementDelayMicros() const
{
    return kAcknowledgementDelayMicros;
}

// Winsock's estimate (SIO_TCP_INFO) is not there on every Windows the
// library runs on: the round trip measured on the Telnet answers stands.
int32_t StreamSocket::SystemRoundTripMicros() const
{
    return 0;
}

void StreamSocket::Close()
{
    if (handle_ > 0)
        ::closesocket(Native(socket_));
    socket_ = -1;
    handle_ = 0;
}

// Whole milliseconds, rounded up, so that a pause is never shorter than
// asked.
void PauseMicros(int32_t micros)
{
    ::Sleep(micros <= 0 ? 0 : static_cast<DWORD>((micros + 999) / 1000));
}

}  // namespace rmk40
