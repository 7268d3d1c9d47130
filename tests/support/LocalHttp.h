/*
 * Each exchange uses a blocking connection of its own. The client sends one whole request, reads
 * until the peer closes, and only then cuts the reply into status, fields and body. The receiver
 * is the opposite end: from construction to destruction a thread of its own accepts one client
 * after another, and the bodies pass to the test's thread under a mutex. Both ends, and the search
 * for a port, take their address from the same helper.
 */
#pragma once
// Plain HTTP/1.0 on the loopback interface: requests to the servers under
// test, a free port for each of them, and the webhook receiver.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace rmk40::test {

struct HttpResponse {
    int status = 0;
    std::string headers;  // the header's fields, each line ending in CRLF
    std::string body;
};

// Port 0 is a valid argument: bind then lets the kernel choose, which FreePort and WebhookReceiver
// rely on.
inline sockaddr_in Loopback(int port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port nobody listens on right now (a UDP port for SOCK_DGRAM).
inline int FreePort(int type = SOCK_STREAM)
{
    // The kernel's choice is read back with getsockname, and the socket is closed so that a server
    // can bind the port. Nothing reserves the number after that, so a caller that needs several
    // different ones has to compare them.
    const int fd = ::socket(AF_INET, type, 0);
    sockaddr_in address = Loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A connection to the port on the loopback interface whose reads give up
// after the timeout; -1 when nobody listens there.
inline int ConnectLoopback(int port, int timeoutSeconds = 10)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The limit holds for each single recv, not for the whole exchange: a peer that keeps sending
    // now and then may take longer in total.
    timeval timeout {timeoutSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address = Loopback(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // The caller owns the descriptor and has to close it.
    return fd;
}

// Gives nullopt when nobody listens or the reply has no complete HTTP header. An error status such
// as 404 is still a response, so callers check it themselves. Each line in `fields` must bring its
// own CRLF.
inline std::optional<HttpResponse> HttpRequest(int port, const std::string& method, const std::string& target,
                                               const std::string& body = "",
                                               const std::string& contentType = "application/x-www-form-urlencoded",
                                               const std::string& fields = "")
{
    const int fd = ConnectLoopback(port);
    if (fd < 0)
        return std::nullopt;
    std::string request = method + " " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + fields;
    if (method == "POST")
        request += "Content-Type: " + contentType + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    request += "\r\n" + body;
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char buffer[16384];
    // The peer's close marks the end of the body; Content-Length is not consulted. A timeout ends
    // the loop as well, and what has arrived by then is still evaluated.
    for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        reply.append(buffer, static_cast<size_t>(got));
    ::close(fd);
    const auto headerEnd = reply.find("\r\n\r\n");
    if (reply.compare(0, 5, "HTTP/") != 0 || headerEnd == std::string::npos)
        return std::nullopt;
    HttpResponse response;
    // In "HTTP/1.0 200 OK" the first space is at index 8, so atoi starts at 9 and stops after 200.
    response.status = std::atoi(reply.c_str() + reply.find(' ') + 1);
    const auto fieldsStart = reply.find("\r\n") + 2;
    // The 2 added to headerEnd keeps the last field's own CRLF. With "HTTP/1.0 200 OK", one field
    // "A: b" and the body "hi", fieldsStart is 17 and headerEnd 21: six characters of fields, and
    // the body from 25.
    response.headers = reply.substr(fieldsStart, headerEnd + 2 - fieldsStart);
    response.body = reply.substr(headerEnd + 4);
    return response;
}

inline std::string UrlEncoded(const std::string& text)
{
    std::string out;
    // Unsigned, because isalnum must not get a negative value and a sign-extended byte would print
    // more than two hex digits. A space becomes %20, a plus sign %2B.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// Takes every POST on its port and keeps the bodies (Alertmanager's webhook).
class WebhookReceiver {
public:
    WebhookReceiver()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address = Loopback(0);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        ::listen(fd_, 16);
        // Started last, when the socket already listens and port_ is set, so a test can use port()
        // as soon as the constructor returns.
        thread_ = std::thread([this] { serve(); });
    }
    ~WebhookReceiver()
    {
        // Set before the shutdown: that wakes the blocked accept with an error, and the loop must
        // then find the flag set, or join would wait on.
        stopping_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }

    int port() const { return port_; }

    std::vector<std::string> bodies() const
    {
        std::lock_guard lock(mutex_);
        return bodies_;
    }

private:
    void serve()
    {
        while (!stopping_) {
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0)
                continue;
            // A client that falls silent must not hold up the loop, and with it the destructor's
            // join, for good.
            timeval timeout {10, 0};
            ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            std::string request;
            char buffer[8192];
            // Stands for "length not known yet", so reading goes on until the blank line has come.
            // With that at 60 and a Content-Length of 20, it becomes 84. Without the field the
            // body counts as empty.
            size_t wanted = std::string::npos;
            for (ssize_t got; request.size() < wanted && (got = ::recv(client, buffer, sizeof buffer, 0)) > 0;) {
                request.append(buffer, static_cast<size_t>(got));
                const auto headerEnd = request.find("\r\n\r\n");
                if (headerEnd != std::string::npos && wanted == std::string::npos) {
                    const auto length = request.find("Content-Length: ");
                    wanted
                        = headerEnd + 4 + (length == std::string::npos ? 0 : std::stoul(request.substr(length + 16)));
                }
            }
            const auto headerEnd = request.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                std::lock_guard lock(mutex_);
                bodies_.push_back(request.substr(headerEnd + 4));
            }
            // Sent after the body is stored, so a client that has its answer can count on finding
            // the body in bodies().
            const std::string ok = "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n";
            ::send(client, ok.data(), ok.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_ {false};
    mutable std::mutex mutex_;
    std::vector<std::string> bodies_;
    std::thread thread_;
};

}  // namespace rmk40::test
