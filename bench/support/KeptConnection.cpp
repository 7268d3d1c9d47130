/*
 * Sends one prepared GET over a socket that stays open from one scrape to the next. The state is
 * fd_, -1 while there is no connection: scrape connects when it is negative, hands over to
 * exchange and closes after a failure. Nothing locks fd_, so one object belongs to one thread at a
 * time.
 */
#include "bench/support/KeptConnection.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rmk40::bench {

KeptConnection::KeptConnection(int port, std::string path, in_addr_t source)
    : port_(port), request_("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"), source_(source)
{
}

KeptConnection::~KeptConnection()
{
    close();
}

std::optional<std::string> KeptConnection::scrape()
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (fd_ < 0 && !connect())
            return std::nullopt;
        if (auto reply = exchange())
            return reply;
        // The server may have closed the idle connection, so a second attempt gets a new one;
        // closing also drops a half-read reply.
        close();
    }
    return std::nullopt;
}

bool KeptConnection::connect()
{
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval timeout {5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in from {};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(source_);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port_));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0
        || ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close();
        return false;
    }
    return true;
}

std::optional<std::string> KeptConnection::exchange()
{
    if (::send(fd_, request_.data(), request_.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request_.size()))
        return std::nullopt;
    std::string reply;
    char buffer[16384];
    size_t wanted = std::string::npos;
    while (reply.size() < wanted) {
        const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
        if (got <= 0)
            return std::nullopt;
        reply.append(buffer, static_cast<size_t>(got));
        const auto headerEnd = reply.find("\r\n\r\n");
        if (wanted == std::string::npos && headerEnd != std::string::npos) {
            const auto length = reply.find("Content-Length: ");
            if (length == std::string::npos || length > headerEnd)
                return std::nullopt;
            // With the header's end at 120 and a length of 3000, the reply is complete at 120 + 4
            // + 3000 = 3124 bytes. Until the length is known, wanted is npos, which keeps the loop
            // reading.
            wanted = headerEnd + 4 + std::stoul(reply.substr(length + 16));
        }
    }
    if (reply.compare(0, 12, "HTTP/1.1 200") != 0)
        return std::nullopt;
    // A missing header gives npos, which is not below the header's end, so the socket stays open.
    if (reply.find("Connection: close") < reply.find("\r\n\r\n"))
        close();
    return reply;
}

void KeptConnection::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

}  // namespace rmk40::bench
