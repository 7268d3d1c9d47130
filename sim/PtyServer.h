#pragma once
// Serves a DeviceModel on a pseudo-terminal, on a thread of its own.
//
// The host opens the slave side as if it were the serial port. The server
// keeps a slave descriptor open itself so that the master never sees a
// hang-up while the host closes and reopens the port, reads the host's line
// speed from the slave's settings, and paces both directions at the line
// speed. The host may take TIOCEXCL on its descriptor; since the server's own
// descriptor keeps the terminal open, the server clears that flag whenever
// the host closes the port so the host can open it again.

#include "sim/DeviceModel.h"
#include "sim/SimClock.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace rmk40sim {

struct PtyServerOptions {
    int baud = 2400;  ///< device line speed at start
    std::string firmware = "2.1";
    /// The other identity texts; the device's own when not given, so that
    /// several simulated cabinets can be told apart.
    std::optional<std::string> manufacturer, model, serial;
    int answerDelayMs = 0;
    bool drift = true;
    std::string linkPath;  ///< symbolic link to the slave (empty: none)
};

class PtyServer {
public:
    explicit PtyServer(PtyServerOptions options = {});
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    /// Opens the pseudo-terminal, makes the link and starts serving.
    /// False (with lastError()) when something fails.
    bool start();
    /// Stops serving, removes the link and closes the pseudo-terminal.
    void stop();

    const std::string& slavePath() const { return slavePath_; }
    const std::string& lastError() const { return lastError_; }

    /// Runs one control command (thread-safe).
    std::string command(const std::string& line);

    /// True while characters of a reply still wait for their time on the
    /// line (thread-safe); a test waits for a late reply to be through.
    bool sending() const { return unsent_.load() > 0; }

private:
    struct ScheduledByte {
        TimePoint when;
        char byte;
    };

    bool openPty();
    bool makeLink();
    void closeAll();
    void run();
    void receive(TimePoint now);
    void schedule(const Reply& reply);
    void sendDue(TimePoint now);
    void handleSlaveEvents();
    int hostBaud() const;
    bool fail(const std::string& what);

    PtyServerOptions options_;
    std::mutex mutex_;  // guards model_
    DeviceModel model_;
    std::deque<ScheduledByte> outgoing_;  // server thread only
    TimePoint lineFreeAt_ {};             // server thread only

    int master_ = -1;
    int slave_ = -1;
    int inotify_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::string slavePath_;
    std::string lastError_;
    std::thread thread_;
    std::atomic<bool> stopping_ {false};
    std::atomic<std::size_t> unsent_ {0};  // mirrors outgoing_.size()
    bool linkMade_ = false;
};

}  // namespace rmk40sim
