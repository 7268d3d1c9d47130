/*
 * Runs the network side of a NUT server on one thread: Loop::run polls the listener, a wake pipe
 * and the clients. Received bytes gather in a client's input, answerLines cuts them into lines,
 * the client's NutSession answers them, and replies leave through output as the socket takes them.
 * A reply can be held back for a time, and a connection can change to TLS midway. The sockets are
 * nonblocking, since one blocked call would stop service for every client.
 */
#include "service/NutServer.h"

#include "service/NutLogins.h"
#include "service/NutSession.h"
#include "service/TlsStream.h"

#include "exporter/ListenProblem.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <list>
#include <vector>

namespace rmk40::service {

namespace {

using Steady = std::chrono::steady_clock;

constexpr std::size_t kReadChunk = 4096;
// The idle check runs at least this often.
constexpr int kPollMs = 500;

void NonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

std::string PeerAddress(const sockaddr_storage& peer)
{
    char text[INET6_ADDRSTRLEN] = "";
    if (peer.ss_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(peer).sin_addr, text, sizeof text);
    else if (peer.ss_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr, text, sizeof text);
    return text;
}

// host:port, the host maybe in [brackets] for IPv6.
std::variant<int, std::string> OpenListener(const std::string& address, int& boundPort)
{
    // The last colon parts host and port, since an IPv6 host has colons of its own: "[::1]:3493"
    // gives "::1" and "3493" once the brackets are off.
    const auto colon = address.rfind(':');
    if (colon == std::string::npos)
        return "cannot listen on " + address + ": expected ADDRESS:PORT";
    std::string host = address.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    const std::string port = address.substr(colon + 1);
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICHOST keeps getaddrinfo from looking up names, so opening the port does not wait
    // for DNS. With AI_PASSIVE an empty host, as in ":3493", means the wildcard address.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV | AI_NUMERICHOST;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.empty() ? nullptr : host.c_str(), port.c_str(), &hints, &found) != 0 || !found)
        return "cannot listen on " + address + ": not a numeric address and port";
    const int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (fd < 0 || ::bind(fd, found->ai_addr, found->ai_addrlen) != 0 || ::listen(fd, 128) != 0) {
        const int error = errno;
        ::freeaddrinfo(found);
        if (fd >= 0)
            ::close(fd);
        return "cannot listen on " + address + ": " + exporter::ListenProblem(error);
    }
    ::freeaddrinfo(found);
    // With port 0 the system picks a free port; getsockname tells which one, and boundAddress
    // reports it.
    sockaddr_storage bound {};
    socklen_t length = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    boundPort = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                                  : reinterpret_cast<sockaddr_in&>(bound).sin_port);
    NonBlocking(fd);
    return fd;
}

}  // namespace

// Owns the listening descriptor and the connections. The clients are touched by the loop's thread,
// or by the destructor once that thread has ended, so they need no lock.
class NutServer::Loop {
public:
    Loop(int listenFd, const CabinetDirectory& directory, NutLimits limits, std::string version, NutCounters& counters,
         NutSecurity security, std::shared_ptr<TlsServerContext> tls)
        : listenFd_(listenFd),
          directory_(directory),
          limits_(limits),
          version_(std::move(version)),
          counters_(counters),
          tls_(std::move(tls)),
          access_(std::move(security.users), NutTlsPolicy {tls_ != nullptr, security.requireTls})
    {
        ::pipe2(wake_, O_CLOEXEC | O_NONBLOCK);
    }
    ~Loop()
    {
        clients_.clear();
        ::close(listenFd_);
        ::close(wake_[0]);
        ::close(wake_[1]);
    }

    // Called from another thread. The flag is set before the byte is written, so the woken loop
    // sees it; without the byte, poll could sleep for up to kPollMs more.
    void stop()
    {
        stopping_ = true;
        const char byte = 0;
        [[maybe_unused]] const auto written = ::write(wake_[1], &byte, 1);
    }

    NutAccess& access() { return access_; }

    void run()
    {
        while (!stopping_) {
            // Entries 0 and 1 are fixed and the clients follow from 2 in list order; the walk
            // below steps through both together. New clients may join only after that walk, so
            // acceptAll comes last.
            std::vector<pollfd> fds {{listenFd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            for (Client& client : clients_)
                fds.push_back({client.fd, eventsFor(client), 0});
            ::poll(fds.data(), fds.size(), pollTimeout());
            auto fd = fds.begin() + 2;
            for (auto client = clients_.begin(); client != clients_.end(); ++fd) {
                serve(*client, fd->revents);
                client = client->closed ? clients_.erase(client) : std::next(client);
            }
            // Due replies go before the idle check: releasing one renews lastActivity, so a client
            // is not dropped for time it spent waiting on the server.
            releaseHeld();
            closeIdle();
            if (fds[0].revents & POLLIN)
                acceptAll();
            counters_.clients = static_cast<int>(clients_.size());
        }
    }

private:
    struct Client {
        Client(int descriptor, std::unique_ptr<NutSession> s) : fd(descriptor), session(std::move(s)) { }
        ~Client()
        {
            // The TLS stream works on this descriptor, so it must end before the descriptor is
            // closed.
            tls.reset();
            ::close(fd);
        }
        // A copy would close the same descriptor a second time. The list builds each Client in
        // place and does not move it.
        Client(const Client&) = delete;
        Client& operator=(const Client&) = delete;

        int fd;
        std::unique_ptr<NutSession> session;
        std::string input, output;
        Steady::time_point lastActivity = Steady::now();
        // closeAfterWrite stops further requests and ends the connection once output is empty;
        // closed gives up at once, and run's walk then erases the entry.
        bool closeAfterWrite = false;
        bool closed = false;
        // A reply held back after a failed password check; nothing more is
        // read from the client meanwhile.
        std::optional<std::string> held;
        Steady::time_point heldUntil;
        // STARTTLS answered: TLS starts once the reply is out.
        bool tlsAfterWrite = false;
        std::unique_ptr<TlsStream> tls;
        // TLS may have to send before it can go on, even during a read; eventsFor then polls for
        // POLLOUT instead of POLLIN.
        bool tlsWantsWrite = false;
    };

    short eventsFor(const Client& client) const
    {
        if (client.tls && (!client.tls->established() || client.tlsWantsWrite))
            return client.tlsWantsWrite ? POLLOUT : POLLIN;
        // A held client with nothing to send is polled for no events, yet poll still reports
        // errors and hang-ups, so a lost connection is noticed.
        const short in = client.held ? 0 : POLLIN;
        return static_cast<short>(in | (client.output.empty() ? 0 : POLLOUT));
    }

    int pollTimeout() const
    {
        auto timeout = std::chrono::milliseconds(kPollMs);
        const auto now = Steady::now();
        // Bytes waiting inside a TlsStream do not show on the socket, so poll must not sleep on
        // them; a held client is excepted, or the loop would spin until its reply is due. Waiting
        // times are rounded up: 1.2 ms left becomes 2 ms, while rounding down would wake the loop
        // too early.
        for (const Client& client : clients_)
            if (client.tls && client.tls->pending() && !client.held)
                return 0;
            else if (client.held)
                timeout = std::min(timeout,
                                   std::chrono::ceil<std::chrono::milliseconds>(
                                       std::max(client.heldUntil - now, Steady::duration::zero())));
        return static_cast<int>(timeout.count());
    }

    void acceptAll()
    {
        for (;;) {
            sockaddr_storage peer {};
            socklen_t length = sizeof peer;
            const int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
            if (fd < 0)
                return;
            NonBlocking(fd);
            // With maxClients at 10, the eleventh connection gets the refusal and is closed, and
            // counts as refused, not accepted. The line is sent in one try, so a slow peer cannot
            // hold up the loop.
            if (static_cast<int>(clients_.size()) >= limits_.maxClients) {
                static const char refusal[] = "ERR ACCESS-DENIED\n";
                [[maybe_unused]] const auto written = ::send(fd, refusal, sizeof refusal - 1, MSG_NOSIGNAL);
                ::close(fd);
                ++counters_.refused;
                continue;
            }
            ++counters_.accepted;
            clients_.emplace_back(
                fd, std::make_unique<NutSession>(directory_, logins_, access_, PeerAddress(peer), version_));
        }
    }

    void serve(Client& client, short events)
    {
        if (client.tls && !client.tls->established()) {
            if (events)
                handshake(client);
            return;
        }
        // Reading comes before writing, so that a reply made now can go out in the same turn.
        if ((events & POLLIN) || (client.tls && client.tls->pending()))
            readFrom(client);
        if (!client.closed && !client.output.empty())
            writeTo(client);
        // Bytes may still wait unread after a hang-up. While POLLIN says so, the connection is
        // kept, and receive finds its end later.
        if (!client.closed && (events & (POLLERR | POLLHUP | POLLNVAL)) && !(events & POLLIN))
            client.closed = true;
    }

    // Called first by writeTo, then by serve on events until the stream is established. WantRead
    // and WantWrite are no failures; they decide what is polled for next.
    void handshake(Client& client)
    {
        client.lastActivity = Steady::now();
        const TlsStream::Result result = client.tls->handshake();
        client.tlsWantsWrite = result == TlsStream::Result::WantWrite;
        if (result == TlsStream::Result::Done)
            client.session->tlsStarted();
        else if (result != TlsStream::Result::WantRead && result != TlsStream::Result::WantWrite)
            client.closed = true;
    }

    // Some bytes: their count; 0 when nothing came now; nullopt when the
    // connection ended.
    std::optional<std::size_t> receive(Client& client, char* buffer, std::size_t size)
    {
        if (client.tls) {
            std::size_t count = 0;
            const TlsStream::Result result = client.tls->read(buffer, size, count);
            client.tlsWantsWrite = result == TlsStream::Result::WantWrite;
            if (result == TlsStream::Result::Done)
                return count;
            if (result == TlsStream::Result::WantRead || result == TlsStream::Result::WantWrite)
                return 0;
            return std::nullopt;
        }
        const ssize_t got = ::recv(client.fd, buffer, size, 0);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
            return std::nullopt;
        return got < 0 ? 0 : static_cast<std::size_t>(got);
    }

    void readFrom(Client& client)
    {
        char buffer[kReadChunk];
        const std::optional<std::size_t> got = receive(client, buffer, sizeof buffer);
        if (!got) {
            client.closed = true;
            return;
        }
        // A connection about to close is still read so that its end is noticed, but the bytes are
        // dropped and do not renew lastActivity. A client that never takes its last reply thus
        // falls to closeIdle.
        if (*got == 0 || client.closeAfterWrite)
            return;
        client.lastActivity = Steady::now();
        client.input.append(buffer, *got);
        answerLines(client);
    }

    // "A\nB\nC" answers A and B and keeps "C" for the next read. A held reply, a coming TLS start
    // or a coming close ends the loop early, and lines not yet reached stay in input.
    void answerLines(Client& client)
    {
        std::size_t start = 0;
        for (std::size_t end; !client.closeAfterWrite && !client.held && !client.tlsAfterWrite
             && (end = client.input.find('\n', start)) != std::string::npos;
             start = end + 1)
            answer(client, std::string_view(client.input).substr(start, end - start));
        // When answer has refused a line, input is already empty; erasing from position 0 is still
        // valid and does nothing.
        client.input.erase(0, start);
        // Nothing may follow STARTTLS before the handshake.
        if (client.tlsAfterWrite && !client.input.empty())
            client.closed = true;
        // An unfinished line is refused once it is too long, without waiting for its end. Whole
        // lines queued behind a held reply may be longer together, hence the search for a newline.
        if (client.input.size() > limits_.maxLine && client.input.find('\n') == std::string::npos)
            refuseLine(client);
        // Cuts off a client that keeps sending requests without reading the replies.
        if (client.output.size() > limits_.maxPendingOutput)
            client.closed = true;
    }

    void answer(Client& client, std::string_view line)
    {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > limits_.maxLine) {
            refuseLine(client);
            return;
        }
        ++counters_.requests;
        std::string reply = client.session->handle(line);
        // The delay is noted as a time and not slept through, since the other clients are served
        // by this same thread.
        if (const auto delay = client.session->takeReplyDelay(); delay.count() > 0) {
            client.held = std::move(reply);
            client.heldUntil = Steady::now() + delay;
        } else {
            client.output += reply;
        }
        if (client.session->takeStartTls())
            client.tlsAfterWrite = true;
        if (client.session->finished())
            client.closeAfterWrite = true;
    }

    void releaseHeld()
    {
        const auto now = Steady::now();
        for (Client& client : clients_)
            if (client.held && now >= client.heldUntil && !client.closed) {
                client.output += *client.held;
                client.held.reset();
                client.lastActivity = now;
                // Lines that came along with the delayed request are already in input, and poll
                // will not report them again, so they are answered here. One of them may hold the
                // client anew.
                answerLines(client);
                if (!client.closed && !client.output.empty())
                    writeTo(client);
            }
    }

    // Nothing after an overlong line can be read as a request again.
    void refuseLine(Client& client)
    {
        client.output += "ERR INVALID-ARGUMENT\n";
        client.input.clear();
        client.closeAfterWrite = true;
    }

    void writeTo(Client& client)
    {
        std::size_t sent = 0;
        if (client.tls) {
            const TlsStream::Result result = client.tls->write(client.output.data(), client.output.size(), sent);
            client.tlsWantsWrite = result == TlsStream::Result::WantWrite;
            if (result != TlsStream::Result::Done && result != TlsStream::Result::WantRead
                && result != TlsStream::Result::WantWrite) {
                client.closed = true;
                return;
            }
        } else {
            const ssize_t written = ::send(client.fd, client.output.data(), client.output.size(), MSG_NOSIGNAL);
            if (written < 0 && errno != EAGAIN && errno != EINTR) {
                client.closed = true;
                return;
            }
            sent = written > 0 ? static_cast<std::size_t>(written) : 0;
        }
        // The socket may take just part of the output; the rest stays in order for the next
        // POLLOUT.
        client.output.erase(0, sent);
        if (client.output.empty() && client.closeAfterWrite)
            client.closed = true;
        // The reply to STARTTLS must leave as plain text, so the stream takes over the descriptor
        // only when output is empty.
        if (client.output.empty() && client.tlsAfterWrite && !client.closed) {
            client.tlsAfterWrite = false;
            client.tls = std::make_unique<TlsStream>(*tls_, client.fd);
            handshake(client);
        }
    }

    // Received bytes, handshake steps and released replies renew lastActivity, while sending does
    // not. A client idle for exactly idleTimeout is still kept.
    void closeIdle()
    {
        const auto now = Steady::now();
        clients_.remove_if([&](const Client& client) { return now - client.lastActivity > limits_.idleTimeout; });
    }

    const int listenFd_;
    int wake_[2] {-1, -1};
    const CabinetDirectory& directory_;
    const NutLimits limits_;
    const std::string version_;
    NutCounters& counters_;
    // Must stay declared before access_, whose initialiser tests this pointer: members are built
    // in the order of declaration.
    const std::shared_ptr<TlsServerContext> tls_;
    NutAccess access_;
    // Sessions end before the logins they log out of.
    NutLogins logins_;
    std::list<Client> clients_;
    std::atomic<bool> stopping_ {false};
};

std::variant<std::unique_ptr<NutServer>, std::string> NutServer::Listen(const std::string& address,
                                                                        const CabinetDirectory& directory,
                                                                        NutLimits limits, std::string version,
                                                                        NutSecurity security)
{
    std::shared_ptr<TlsServerContext> tls;
    // An empty certificate means no TLS and leaves the pointer null. Loading comes before the port
    // is opened, so a failure here leaves no descriptor to close.
    if (!security.certificate.empty()) {
        auto loaded = TlsServerContext::Load(security.certificate, security.key);
        if (const auto* error = std::get_if<std::string>(&loaded))
            return *error;
        tls = std::get<std::shared_ptr<TlsServerContext>>(std::move(loaded));
    }
    int boundPort = 0;
    const std::variant<int, std::string> listener = OpenListener(address, boundPort);
    if (const auto* error = std::get_if<std::string>(&listener))
        return *error;
    return std::unique_ptr<NutServer>(new NutServer(address, std::get<int>(listener), boundPort, directory, limits,
                                                    std::move(version), std::move(security), std::move(tls)));
}

NutServer::NutServer(std::string address, int listenFd, int boundPort, const CabinetDirectory& directory,
                     NutLimits limits, std::string version, NutSecurity security, std::shared_ptr<TlsServerContext> tls)
    : address_(std::move(address)),
      boundPort_(boundPort),
      loop_(std::make_unique<Loop>(listenFd, directory, limits, std::move(version), counters_, std::move(security),
                                   std::move(tls)))
{
    // Started after the loop is built, since the thread uses loop_ at once.
    thread_ = std::thread([this] { loop_->run(); });
}

NutServer::~NutServer()
{
    // The thread must end before the members do: it still uses loop_, and destroying a joinable
    // std::thread ends the program.
    loop_->stop();
    thread_.join();
}

void NutServer::setUsers(std::vector<NutUser> users)
{
    loop_->access().setUsers(std::move(users));
}

std::string NutServer::boundAddress() const
{
    return address_.substr(0, address_.rfind(':') + 1) + std::to_string(boundPort_);
}

}  // namespace rmk40::service
