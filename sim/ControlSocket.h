#pragma once
// The control channel on a Unix-domain stream socket. A client sends command
// lines; each gets its answer back, terminated by a newline. The connection
// ends when the client shuts down its side (or stays idle too long).
//
// Clients are served side by side without blocking, one line of each in
// turn, so a client that connects and says nothing holds up no other. Lines
// and the number of clients are limited.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace rmk40sim {

class ControlSocketServer {
public:
    using Handler = std::function<std::string(const std::string&)>;

    static constexpr std::size_t kMaxClients = 16;
    static constexpr std::size_t kMaxLineLength = 1024;
    static constexpr std::chrono::milliseconds kClientIdle {5000};

    ControlSocketServer(std::string path, Handler handler);
    ~ControlSocketServer();
    ControlSocketServer(const ControlSocketServer&) = delete;
    ControlSocketServer& operator=(const ControlSocketServer&) = delete;

    /// Binds the socket (replacing a stale socket file) and starts serving.
    bool start();
    void stop();
    const std::string& lastError() const { return lastError_; }

private:
    struct Client {
        int fd = -1;
        std::string received;  // up to the next newline
        std::string toSend;
        bool ended = false;  // the client shut down its side, or broke a limit
        std::chrono::steady_clock::time_point lastHeard;
    };

    void run();
    void acceptClients();
    void receive(Client& client);
    void answerOneLine(Client& client);
    void send(Client& client);
    bool finished(const Client& client) const;

    std::vector<Client> clients_;  // server thread only
    std::string path_;
    Handler handler_;
    int listenFd_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::thread thread_;
    std::atomic<bool> stopping_ {false};
    std::string lastError_;
};

/// Client side: sends one command to the simulator at `path` and returns its
/// answer, or nothing (with `error` set) when the simulator cannot be reached.
std::optional<std::string> sendControlCommand(const std::string& path, const std::string& command, std::string* error);

}  // namespace rmk40sim
