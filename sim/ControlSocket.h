#pragma once
// The control channel on a Unix-domain stream socket. A client sends command
// lines; each gets its answer back, terminated by a newline. The connection
// ends when the client shuts down its side (or stays idle too long).

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace rmk40sim {

class ControlSocketServer {
public:
    using Handler = std::function<std::string(const std::string&)>;

    ControlSocketServer(std::string path, Handler handler);
    ~ControlSocketServer();
    ControlSocketServer(const ControlSocketServer&) = delete;
    ControlSocketServer& operator=(const ControlSocketServer&) = delete;

    /// Binds the socket (replacing a stale socket file) and starts serving.
    bool start();
    void stop();
    const std::string& lastError() const { return lastError_; }

private:
    void run();
    void serveClient(int fd);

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
