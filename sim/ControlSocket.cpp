#include "sim/ControlSocket.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace rmk40sim {

namespace {

constexpr int kClientIdleMs = 5000;

bool fillAddress(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

}  // namespace

ControlSocketServer::ControlSocketServer(std::string path, Handler handler)
    : path_(std::move(path)), handler_(std::move(handler))
{
}

ControlSocketServer::~ControlSocketServer()
{
    stop();
}

bool ControlSocketServer::start()
{
    sockaddr_un address {};
    if (!fillAddress(path_, address)) {
        lastError_ = "control socket path too long or empty: " + path_;
        return false;
    }
    struct stat st { };
    if (::lstat(path_.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            lastError_ = path_ + " exists and is no socket";
            return false;
        }
        ::unlink(path_.c_str());  // left behind by an earlier run
    }
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int pipeFds[2];
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listenFd_, 8) != 0 || ::pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) {
        lastError_ = "control socket " + path_ + ": " + std::strerror(errno);
        closeFd(listenFd_);
        return false;
    }
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

void ControlSocketServer::stop()
{
    if (thread_.joinable()) {
        stopping_ = true;
        const char wake = 1;
        [[maybe_unused]] const auto ignored = ::write(wakeWrite_, &wake, 1);
        thread_.join();
        ::unlink(path_.c_str());
    }
    closeFd(listenFd_);
    closeFd(wakeRead_);
    closeFd(wakeWrite_);
}

void ControlSocketServer::run()
{
    while (!stopping_) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(fds, 2, -1) <= 0 || (fds[1].revents & POLLIN))
            continue;
        const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
            serveClient(client);
            ::close(client);
        }
    }
}

void ControlSocketServer::serveClient(int fd)
{
    std::string pending;
    while (!stopping_) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(fds, 2, kClientIdleMs) <= 0 || (fds[1].revents & POLLIN))
            return;
        char buffer[512];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            std::string reply = handler_(pending.substr(0, end));
            pending.erase(0, end + 1);
            if (reply.empty() || reply.back() != '\n')
                reply += '\n';
            if (!writeAll(fd, reply))
                return;
        }
    }
    if (!pending.empty()) {  // last command without a newline
        std::string reply = handler_(pending);
        if (reply.empty() || reply.back() != '\n')
            reply += '\n';
        writeAll(fd, reply);
    }
}

std::optional<std::string> sendControlCommand(const std::string& path, const std::string& command, std::string* error)
{
    auto failed = [error](const std::string& what) -> std::optional<std::string> {
        if (error)
            *error = what;
        return std::nullopt;
    };
    sockaddr_un address {};
    if (!fillAddress(path, address))
        return failed("control socket path too long or empty: " + path);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        const std::string message = "cannot reach simulator at " + path + ": " + std::strerror(errno);
        closeFd(fd);
        return failed(message);
    }
    std::string reply;
    if (writeAll(fd, command + "\n")) {
        ::shutdown(fd, SHUT_WR);
        char buffer[1024];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            reply.append(buffer, static_cast<std::size_t>(n));
    }
    closeFd(fd);
    if (reply.empty())
        return failed("no answer from simulator at " + path);
    return reply;
}

}  // namespace rmk40sim
