/*
 * Serves text commands over a Unix-domain socket from one background thread, and holds the
 * matching client call. start() prepares the socket and a wake-up pipe before it launches run(),
 * which polls them together with the clients; stop() sets a flag, writes to the pipe and joins the
 * thread. For each client the loop reads into received, passes one line to the handler, queues the
 * answer in toSend and sends what the socket takes. The handler therefore runs on the server
 * thread, and whatever it touches must allow for that.
 */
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

using SteadyClock = std::chrono::steady_clock;

// The most a client may leave unread before it is dropped.
constexpr std::size_t kMaxUnsent = 64 * 1024;

// Adds a newline only where it is missing: "OK" becomes "OK\n", while a multi-line answer that
// already ends with one gets no blank line after it.
std::string terminated(std::string reply)
{
    if (reply.empty() || reply.back() != '\n')
        reply += '\n';
    return reply;
}

bool fillAddress(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    // Equal length is refused as well, because the copy below needs one more byte for the
    // terminating null.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Returns false as soon as the socket takes no more, so on a non-blocking socket part of the text
// may be gone already. MSG_NOSIGNAL turns a vanished peer into an error return; without it SIGPIPE
// would by default end the process.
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

// Resets the descriptor to -1, so closing twice is harmless and cannot hit a number the system has
// since given to something else.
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

// May be called again after stop(), but not while the thread is running. On failure it returns
// false with the reason in lastError_ and starts no thread.
bool ControlSocketServer::start()
{
    sockaddr_un address {};
    if (!fillAddress(path_, address)) {
        lastError_ = "control socket path too long or empty: " + path_;
        return false;
    }
    struct stat st { };
    // bind fails if the path exists, so an old socket file has to go first. lstat looks at the
    // entry itself and not at a link's target, and anything but a socket is left alone.
    if (::lstat(path_.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            lastError_ = path_ + " exists and is no socket";
            return false;
        }
        ::unlink(path_.c_str());  // left behind by an earlier run
    }
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    int pipeFds[2];
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listenFd_, 8) != 0 || ::pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) {
        // errno is read before closeFd, which could overwrite it.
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

// Does nothing harmful when the server never started or was stopped before. It must not be called
// from the handler, since the server thread cannot join itself.
void ControlSocketServer::stop()
{
    if (thread_.joinable()) {
        // Set before the pipe is written, so that the thread, once woken, is sure to see it.
        // Without the byte, a poll with no clients would sleep forever.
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
        // The listening socket and the pipe take slots 0 and 1, so client i is found at i + 2.
        std::vector<pollfd> fds {{listenFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        bool lineWaiting = false;
        for (const Client& client : clients_) {
            // Writability is asked for only while an answer is pending; an idle socket is nearly
            // always writable and would make poll return at once.
            fds.push_back({client.fd, static_cast<short>(client.toSend.empty() ? POLLIN : POLLIN | POLLOUT), 0});
            lineWaiting = lineWaiting || client.received.find('\n') != std::string::npos;
        }
        // A complete line already in memory does not show up in poll, so the wait is zero then.
        // With clients but no line, the wait ends after kClientIdle so that silent ones can be
        // dropped; with no clients it is unlimited.
        const int timeoutMs = lineWaiting ? 0 : clients_.empty() ? -1 : static_cast<int>(kClientIdle.count());
        if (::poll(fds.data(), fds.size(), timeoutMs) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[1].revents & POLLIN)
            continue;
        if (fds[0].revents & POLLIN)
            acceptClients();
        // Clients accepted just above have no slot in fds yet, so the second condition leaves them
        // for the next round. Nothing is erased inside this loop, which keeps index and slot
        // matched.
        for (std::size_t i = 0; i < clients_.size() && i + 2 < fds.size(); ++i) {
            Client& client = clients_[i];
            if (fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR))
                receive(client);
            answerOneLine(client);
            send(client);
        }
        for (auto it = clients_.begin(); it != clients_.end();) {
            if (finished(*it)) {
                ::close(it->fd);
                it = clients_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Stopping closes the connections at once, and answers still queued are lost.
    for (Client& client : clients_)
        ::close(client.fd);
    clients_.clear();
}

// Takes all waiting connections until accept4 would block. With 16 clients connected, the next one
// gets an error line and is closed.
void ControlSocketServer::acceptClients()
{
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        if (clients_.size() >= kMaxClients) {
            writeAll(fd, "ERROR too many control clients\n");  // non-blocking: said if it fits
            ::close(fd);
            continue;
        }
        Client client;
        client.fd = fd;
        // The idle time starts at the connection, so a client that never sends anything is dropped
        // too.
        client.lastHeard = SteadyClock::now();
        clients_.push_back(std::move(client));
    }
}

void ControlSocketServer::receive(Client& client)
{
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(client.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n <= 0) {
            // End of input or a read error. Lines already received are still answered before the
            // client is removed.
            client.ended = true;
            return;
        }
        client.lastHeard = SteadyClock::now();
        client.received.append(buffer, static_cast<std::size_t>(n));
        // find gives npos, the largest value, when there is no newline, so one comparison covers
        // both a late and a missing one. A line of exactly 1024 characters has its newline at
        // index 1024 and passes.
        if (client.received.size() > kMaxLineLength && client.received.find('\n') > kMaxLineLength) {
            client.toSend += "ERROR line longer than " + std::to_string(kMaxLineLength) + " characters\n";
            client.received.clear();
            client.ended = true;
            return;
        }
        if (client.received.find('\n') != std::string::npos)
            return;  // one line at a time: the rest waits in the socket
    }
}

void ControlSocketServer::answerOneLine(Client& client)
{
    const std::size_t end = client.received.find('\n');
    if (end != std::string::npos) {
        client.toSend += terminated(handler_(client.received.substr(0, end)));
        client.received.erase(0, end + 1);
    } else if (client.ended && !client.received.empty()) {  // last command without a newline
        client.toSend += terminated(handler_(client.received));
        client.received.clear();
    }
}

// Sends as much as the socket takes and keeps the rest for the next round, when poll reports room
// again.
void ControlSocketServer::send(Client& client)
{
    while (!client.toSend.empty()) {
        const ssize_t n = ::send(client.fd, client.toSend.data(), client.toSend.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n <= 0) {
            client.toSend.clear();
            client.received.clear();
            client.ended = true;
            return;
        }
        client.toSend.erase(0, static_cast<std::size_t>(n));
    }
    if (client.toSend.size() > kMaxUnsent) {  // not reading its answers
        client.toSend.clear();
        client.received.clear();
        client.ended = true;
    }
}

// An ended client stays until its lines are answered and its answers sent. Idle time overrides
// this: it counts from the last bytes received, whatever is still pending.
bool ControlSocketServer::finished(const Client& client) const
{
    const bool idle = SteadyClock::now() - client.lastHeard >= kClientIdle;
    return (client.ended && client.received.empty() && client.toSend.empty()) || idle;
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
        // Built before closeFd, which may change errno.
        const std::string message = "cannot reach simulator at " + path + ": " + std::strerror(errno);
        closeFd(fd);
        return failed(message);
    }
    std::string reply;
    if (writeAll(fd, command + "\n")) {
        ::shutdown(fd, SHUT_WR);
        char buffer[1024];
        // The write side is shut by now, which tells the server that no more commands follow. It
        // closes after its last answer, and that close ends this loop, so the reply may span
        // several lines.
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            reply.append(buffer, static_cast<std::size_t>(n));
    }
    closeFd(fd);
    if (reply.empty())
        return failed("no answer from simulator at " + path);
    return reply;
}

}  // namespace rmk40sim
