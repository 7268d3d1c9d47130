#pragma once
// Port layer on a serial device server reached over TCP: Telnet with the
// COM-PORT option (RFC 2217), where the library sets the server's line as on
// a local port, or a raw stream at the speed the server fixes. One object
// holds one connection; its handle is the socket's.

#include "driver/PortLayer.h"
#include "driver/PortName.h"
#include "driver/StreamSocket.h"
#include "driver/TelnetCodec.h"

#include <string>

namespace rmk40 {

class NetworkPort final : public PortLayer {
public:
    // How long a connection (and the server's answer to it) may take.
    static constexpr int32_t kConnectMillis = 3000;

    explicit NetworkPort(PortAddress address, std::string name);
    ~NetworkPort() override;
    NetworkPort(const NetworkPort&) = delete;
    NetworkPort& operator=(const NetworkPort&) = delete;

    // Connects; the connection is kept for the OpenPort that follows. False
    // while this object holds its connection already (exclusive, as a tty).
    bool PortAvailable(int32_t portIndex) override;
    int32_t OpenPort(int32_t portIndex, int32_t receiveQueue, int32_t sendQueue) override;
    bool ConfigurePort(int32_t handle, int32_t baud) override;
    void PortWrite(int32_t handle, const char* chars, int32_t count) override;
    int32_t PortRead(int32_t handle, char* buffer, int32_t count) override;
    int32_t BytesWaiting(int32_t handle) override;
    void ClosePort(int32_t handle) override;
    void Pause(int32_t microseconds) override;
    int32_t WaitForInput(int32_t handle, int32_t wanted, int32_t timeoutMicros) override;

    int32_t FixedBaud() const override;
    bool ConfiguresInPlace() const override;
    int32_t TransitMicros(int32_t handle) override;
    // The round trip, and at least a few milliseconds: ser2net under load
    // pauses inside a reply for longer than five character times at 19200;
    // and a system's delay of its acknowledgements, which a server with
    // Nagle's algorithm on waits for inside a reply.
    int32_t StallAllowanceMicros(int32_t handle) override;
    void PurgeReceived(int32_t handle) override;
    int OpenError() const override { return lastOpenError_; }
    std::string OpenFailure() const override { return lastOpenFailure_; }

    // The round trip last measured: at connect, at every line setting, and
    // from the system's own estimate of the connection.
    int32_t RoundTripMicros() const { return roundTripMicros_; }

private:
    int Connect();
    int Fail(int error, const std::string& detail = {});
    int FailConnect();
    bool Holds(int32_t handle) const;
    bool AwaitServer(int64_t deadline);
    bool AwaitAnswers(uint8_t command, unsigned answers, int64_t deadline);
    bool WaitReadable(int64_t deadline);
    void Pump();
    void SendRaw(const std::string& bytes);
    void Drop();
    void UpdateRoundTrip();

    PortAddress address_;
    std::string name_;
    StreamSocket socket_;   // the open connection
    bool adopted_ = false;  // false: connected by PortAvailable, not yet opened
    bool gone_ = false;     // the server closed or the connection broke
    TelnetCodec telnet_;
    std::string received_;    // data waiting, Telnet taken out
    std::string pendingOut_;  // a purge that goes out with the next request
    int32_t roundTripMicros_ = 0;
    int32_t measuredMicros_ = 0;  // the server's last answer to a request of ours
    int64_t roundTripCheckedAt_ = 0;
    int lastOpenError_ = 0;
    std::string lastOpenFailure_;
};

}  // namespace rmk40
