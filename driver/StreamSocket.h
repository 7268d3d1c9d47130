#pragma once
// One TCP connection to a device server behind the few socket calls its port
// needs, so that the port's Telnet and line handling is the same code over
// POSIX sockets and over Winsock. The socket never blocks: only the two
// waits do, each for at most the time it is given.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace rmk40 {

class StreamSocket {
public:
    StreamSocket() = default;
    ~StreamSocket();
    StreamSocket(const StreamSocket&) = delete;
    StreamSocket& operator=(const StreamSocket&) = delete;

    // Connects to the first of the host's addresses that takes the
    // connection within `micros`, tuned for short requests and a far end
    // that may vanish. False with Error and Reason set.
    bool Connect(const std::string& host, const std::string& service, int64_t micros);
    bool IsOpen() const { return handle_ > 0; }
    // The number above 0 the library hands out for the open connection.
    int32_t Handle() const { return handle_; }

    // False when the time is up first.
    bool WaitReadable(int64_t micros) const;
    bool WaitWritable(int64_t micros) const;
    // The count received (above 0), 0 when nothing is waiting, -1 once the
    // far end closed or the connection broke.
    long Receive(char* buffer, std::size_t size);
    // The count that went out (above 0), 0 while the system's buffer is
    // full, -1 once the connection broke.
    long Send(const char* bytes, std::size_t size);
    // How long the system may hold back the acknowledgement of what came,
    // 0 where it acknowledges at once: a server that waits for it before
    // it sends a reply's next characters pauses inside the reply that long.
    int32_t AcknowledgementDelayMicros() const;
    // The system's own estimate of the round trip, 0 where it has none.
    int32_t SystemRoundTripMicros() const;
    void Close();

    // Of the last Connect that failed: the errno value that stands for the
    // failure (so that statuses and hints are those of every platform) and
    // the system's own text of it.
    int Error() const { return error_; }
    const std::string& Reason() const { return reason_; }

private:
    bool Fail(int error, std::string reason);
    // The clock the connection's deadline is kept on, as the port layer's.
    static int64_t SteadyMicros()
    {
        using namespace std::chrono;
        return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    }

    std::intptr_t socket_ = -1;  // a descriptor, or a Winsock SOCKET
    int32_t handle_ = 0;
#ifdef _WIN32
    // Winsock's SOCKET is no small number: the port layer's handles count up.
    int32_t lastHandle_ = 0;
#endif
    int error_ = 0;
    std::string reason_;
};

// Sleeps for at least `micros`; 0 only gives up the rest of the time slice.
void PauseMicros(int32_t micros);

}  // namespace rmk40
