#include "service/NutServer.h"

#include "http/ListenAddress.h"
#include "service/NutDeviceCache.h"
#include "service/NutError.h"
#include "service/NutLogins.h"
#include "service/NutSession.h"
#include "service/TlsStream.h"

#include "http/ListenProblem.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

namespace rmk40::service {

using http::ListenAddress;
using http::ParseListenAddress;

namespace {

using Steady = std::chrono::steady_clock;

constexpr std::size_t kReadChunk = 4096;
// The idle check runs at least this often.
constexpr int kPollMs = 500;
// Ready clients taken from one wait; more wait for the next.
constexpr int kEventsPerWait = 64;

// Threads that answer the clients, each its share of them: many clients
// asking at once are answered on as many cores, and a few suffice.
unsigned ServingThreads()
{
    return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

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

std::variant<int, std::string> OpenListener(const std::string& address, int& boundPort)
{
    const std::variant<ListenAddress, std::string> parsed = ParseListenAddress(address);
    if (const auto* problem = std::get_if<std::string>(&parsed))
        return "cannot listen on " + address + ": " + *problem;
    const ListenAddress& where = std::get<ListenAddress>(parsed);
    const int fd = ::socket(where.address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&where.address), where.length) != 0
        || ::listen(fd, 128) != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        return "cannot listen on " + address + ": " + http::ListenProblem(error);
    }
    sockaddr_storage bound {};
    socklen_t length = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    boundPort = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                                  : reinterpret_cast<sockaddr_in&>(bound).sin_port);
    NonBlocking(fd);
    return fd;
}

// NUT's protocol has no word for a full server (upsd stops accepting and
// lets clients wait): the nearest error is that the server cannot serve the
// request now, which clients take as a passing fault and retry later, unlike
// ACCESS-DENIED, which reads as a failed login. The protocol lets words
// follow the error's for the reader.
constexpr std::string_view kFull = "server full: too many clients";
constexpr std::string_view kAddressFull = "server full: too many clients from this address";

// Forced shutdowns are looked at this often even while nobody asks, so the
// journal tells their end when it comes.
constexpr auto kReviewEvery = std::chrono::seconds(1);

}  // namespace

// The clients of each address, counted across the loops.
class NutServer::Addresses {
public:
    bool take(const std::string& address, int limit)
    {
        std::lock_guard lock(mutex_);
        int& count = counts_[address];
        if (count >= limit)
            return false;
        ++count;
        return true;
    }
    void give(const std::string& address)
    {
        std::lock_guard lock(mutex_);
        if (const auto found = counts_.find(address); found != counts_.end() && --found->second <= 0)
            counts_.erase(found);
    }

private:
    std::mutex mutex_;
    std::map<std::string, int> counts_;
};

class NutServer::Loop {
public:
    // The loop given the listener (else -1) accepts the clients for all.
    Loop(int listenFd, const CabinetDirectory& directory, NutLogins& logins, NutAccess& access, NutLimits limits,
         std::string version, NutCounters& counters, Addresses& addresses, std::shared_ptr<TlsServerContext> tls)
        : listenFd_(listenFd),
          directory_(directory),
          reviewed_(directory),
          logins_(logins),
          access_(access),
          limits_(limits),
          version_(std::move(version)),
          counters_(counters),
          addresses_(addresses),
          tls_(std::move(tls))
    {
        // Without its wake-up pipe a loop could not be handed clients nor
        // stopped: no server rather than one that hangs.
        if (epoll_ < 0 || ::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
            const int error = errno;
            if (epoll_ >= 0)
                ::close(epoll_);
            if (listenFd_ >= 0)
                ::close(listenFd_);
            throw std::system_error(error, std::generic_category(), "cannot start the NUT server's event loop");
        }
        if (listenFd_ >= 0)
            watch(listenFd_, EPOLL_CTL_ADD, EPOLLIN, nullptr);
        watch(wake_[0], EPOLL_CTL_ADD, EPOLLIN, wake_);
    }
    ~Loop()
    {
        clients_.clear();
        for (const auto& [fd, peer] : handed_) {
            ::close(fd);
            addresses_.give(peer);
        }
        ::close(epoll_);
        if (listenFd_ >= 0)
            ::close(listenFd_);
        ::close(wake_[0]);
        ::close(wake_[1]);
    }

    // The loops the accepted clients go to in turn; set before any runs.
    void shareWith(std::vector<Loop*> loops) { loops_ = std::move(loops); }

    // From the accepting loop's thread: a client this loop serves from now on.
    void take(int fd, std::string peer)
    {
        {
            std::lock_guard lock(handedMutex_);
            handed_.emplace_back(fd, std::move(peer));
        }
        wake();
    }

    void stop()
    {
        stopping_ = true;
        wake();
    }

    // The kernel keeps the set of descriptors (epoll), so a wait costs what
    // is ready, not what is connected: with many clients that ask at once,
    // the answers do not wait behind a scan of all of them.
    void run()
    {
        epoll_event events[kEventsPerWait];
        while (!stopping_) {
            const int ready = ::epoll_wait(epoll_, events, kEventsPerWait, waitTimeout());
            bool accepting = false;
            for (int i = 0; i < ready; ++i) {
                // The listener is watched without a client, the wake-up pipe
                // only to end the wait.
                accepting = accepting || events[i].data.ptr == nullptr;
                if (events[i].data.ptr == wake_)
                    takeHanded();
                if (events[i].data.ptr == nullptr || events[i].data.ptr == wake_)
                    continue;
                Client& client = *static_cast<Client*>(events[i].data.ptr);
                // epoll's event bits are poll's.
                serve(client, static_cast<short>(events[i].events & (EPOLLIN | EPOLLOUT | EPOLLERR | EPOLLHUP)));
                if (!client.closed)
                    updateWatch(client);
            }
            serveWithoutEvent();
            const std::size_t before = clients_.size();
            clients_.remove_if([](const Client& client) { return client.closed; });
            closeIdle();
            counters_.clients -= static_cast<int>(before - clients_.size());
            if (accepting)
                acceptAll();
            if (listenFd_ >= 0)
                reviewForcedShutdowns();
        }
    }

private:
    struct Client {
        // The session gets the connection's TLS, which STARTTLS asks for.
        template <typename MakeSession>
        Client(int descriptor, std::string from, Addresses& counted, MakeSession makeSession)
            : fd(descriptor), peer(std::move(from)), addresses(counted), session(makeSession(peer, tls))
        {
        }
        ~Client()
        {
            session.reset();
            tls = {};
            ::close(fd);
            addresses.give(peer);
        }
        Client(const Client&) = delete;
        Client& operator=(const Client&) = delete;

        int fd;
        std::string peer;
        Addresses& addresses;
        ConnectionTls tls;
        std::unique_ptr<NutSession> session;
        std::string input, output;
        // When the client last sent a complete line (or connected).
        Steady::time_point lastActivity = Steady::now();
        // The first byte of a line not complete yet (or the TLS handshake's
        // start).
        std::optional<Steady::time_point> lineStarted;
        // What the loop waits for on it (eventsFor, as epoll's bits).
        std::uint32_t watched = EPOLLIN;
        bool closeAfterWrite = false;
        bool closed = false;
        // A reply held back after a failed password check; nothing more is
        // read from the client meanwhile.
        std::optional<std::string> held;
        Steady::time_point heldUntil;
    };

    // STARTTLS answered: TLS starts once the reply is out.
    static bool tlsAsked(const Client& client) { return client.tls.phase() == ConnectionTls::Phase::Asked; }

    short eventsFor(const Client& client) const
    {
        if (client.tls.stream() && (!client.tls.on() || client.tls.wantsWrite))
            return client.tls.wantsWrite ? POLLOUT : POLLIN;
        const short in = client.held ? 0 : POLLIN;
        return static_cast<short>(in | (client.output.empty() ? 0 : POLLOUT));
    }

    // Until the next held reply is due; no wait while TLS holds read
    // records that no event will tell of.
    int waitTimeout() const
    {
        auto timeout = std::chrono::milliseconds(kPollMs);
        const auto now = Steady::now();
        for (const Client& client : clients_)
            if (client.tls.stream() && client.tls.stream()->pending() && !client.held)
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
            std::string address = PeerAddress(peer);
            const bool full = counters_.clients >= limits_.maxClients;
            if (full || !addresses_.take(address, limits_.maxClientsPerAddress)) {
                const std::string refusal = NutErrorLine(NutError::DriverNotConnected, full ? kFull : kAddressFull);
                [[maybe_unused]] const auto written = ::send(fd, refusal.data(), refusal.size(), MSG_NOSIGNAL);
                ::close(fd);
                ++counters_.refused;
                continue;
            }
            ++counters_.accepted;
            ++counters_.clients;
            loops_[nextLoop_++ % loops_.size()]->take(fd, std::move(address));
        }
    }

    void wake()
    {
        const char byte = 0;
        [[maybe_unused]] const auto written = ::write(wake_[1], &byte, 1);
    }

    void takeHanded()
    {
        char drained[64];
        while (::read(wake_[0], drained, sizeof drained) > 0) {
        }
        std::vector<std::pair<int, std::string>> handed;
        {
            std::lock_guard lock(handedMutex_);
            handed.swap(handed_);
        }
        for (auto& [fd, peer] : handed) {
            clients_.emplace_back(fd, peer, addresses_, [&](const std::string& address, ConnectionTls& tls) {
                return std::make_unique<NutSession>(directory_, logins_, access_, address, version_, &tls);
            });
            watch(fd, EPOLL_CTL_ADD, EPOLLIN, &clients_.back());
        }
    }

    void watch(int fd, int operation, std::uint32_t events, void* who)
    {
        epoll_event event {};
        event.events = events;
        event.data.ptr = who;
        ::epoll_ctl(epoll_, operation, fd, &event);
    }

    // Woken for output only while replies wait, and for input not while a
    // reply is held back: a level-triggered wait would else spin.
    void updateWatch(Client& client)
    {
        const auto wanted = static_cast<std::uint32_t>(eventsFor(client));
        if (wanted == client.watched)
            return;
        watch(client.fd, EPOLL_CTL_MOD, wanted, &client);
        client.watched = wanted;
    }

    void serve(Client& client, short events)
    {
        if (client.tls.phase() == ConnectionTls::Phase::Handshake) {
            if (events)
                handshake(client);
            return;
        }
        if ((events & POLLIN) || (client.tls.stream() && client.tls.stream()->pending()))
            readFrom(client);
        if (!client.closed && !client.output.empty())
            writeTo(client);
        if (!client.closed && (events & (POLLERR | POLLHUP | POLLNVAL)) && !(events & POLLIN))
            client.closed = true;
    }

    void handshake(Client& client)
    {
        if (!client.lineStarted)
            client.lineStarted = Steady::now();
        const TlsStream::Result result = client.tls.stream()->handshake();
        client.tls.wantsWrite = result == TlsStream::Result::WantWrite;
        if (result == TlsStream::Result::Done) {
            client.tls.started();
            client.lineStarted.reset();
            client.lastActivity = Steady::now();
        } else if (result != TlsStream::Result::WantRead && result != TlsStream::Result::WantWrite)
            client.closed = true;
    }

    // Some bytes: their count; 0 when nothing came now; nullopt when the
    // connection ended.
    std::optional<std::size_t> receive(Client& client, char* buffer, std::size_t size)
    {
        if (TlsStream* const stream = client.tls.stream()) {
            std::size_t count = 0;
            const TlsStream::Result result = stream->read(buffer, size, count);
            client.tls.wantsWrite = result == TlsStream::Result::WantWrite;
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
        if (*got == 0 || client.closeAfterWrite)
            return;
        client.input.append(buffer, *got);
        answerLines(client);
    }

    void answerLines(Client& client)
    {
        std::size_t start = 0;
        for (std::size_t end; !client.closeAfterWrite && !client.held && !tlsAsked(client)
             && (end = client.input.find('\n', start)) != std::string::npos
             && answer(client, std::string_view(client.input).substr(start, end - start));
             start = end + 1) {
        }
        client.input.erase(0, start);
        timeLine(client);
        // Nothing may follow STARTTLS before the handshake.
        if (tlsAsked(client) && !client.input.empty())
            client.closed = true;
        if (client.input.size() > limits_.maxLine && client.input.find('\n') == std::string::npos)
            refuseLine(client);
        if (client.output.size() > limits_.maxPendingOutput)
            client.closed = true;
    }

    // False when the session answers the line later: it stays the first of
    // the input until then.
    bool answer(Client& client, std::string_view line)
    {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > limits_.maxLine) {
            refuseLine(client);
            return true;
        }
        // A complete line is what counts as hearing from the client.
        client.lastActivity = Steady::now();
        std::string reply = client.session->handle(line);
        if (const auto retryAt = client.session->takeRetryAt()) {
            client.held = std::string();
            client.heldUntil = *retryAt;
            return false;
        }
        ++counters_.requests;
        if (const auto delay = client.session->takeReplyDelay(); delay.count() > 0) {
            client.held = std::move(reply);
            client.heldUntil = Steady::now() + delay;
        } else {
            client.output += reply;
        }
        if (client.session->finished())
            client.closeAfterWrite = true;
        return true;
    }

    // The time a line may take runs from its first byte while nothing else
    // is in hand; a line complete, or one the server holds, stops it.
    void timeLine(Client& client)
    {
        if (client.input.empty() || client.held || client.input.find('\n') != std::string::npos)
            client.lineStarted.reset();
        else if (!client.lineStarted)
            client.lineStarted = Steady::now();
    }

    // The clients with something to do that no event tells: a held reply now
    // due, or TLS records already read into the library.
    void serveWithoutEvent()
    {
        const auto now = Steady::now();
        for (Client& client : clients_) {
            if (client.closed)
                continue;
            if (client.held && now >= client.heldUntil)
                release(client, now);
            else if (!client.held && client.tls.on() && client.tls.stream()->pending())
                serve(client, 0);
            else
                continue;
            if (!client.closed)
                updateWatch(client);
        }
    }

    void release(Client& client, Steady::time_point now)
    {
        client.output += *client.held;
        client.held.reset();
        client.lastActivity = now;
        answerLines(client);
        if (!client.closed && !client.output.empty())
            writeTo(client);
    }

    // Nothing after an overlong line can be read as a request again.
    void refuseLine(Client& client)
    {
        client.output += NutErrorLine(NutError::InvalidArgument);
        client.input.clear();
        client.closeAfterWrite = true;
    }

    void writeTo(Client& client)
    {
        std::size_t sent = 0;
        if (TlsStream* const stream = client.tls.stream()) {
            const TlsStream::Result result = stream->write(client.output.data(), client.output.size(), sent);
            client.tls.wantsWrite = result == TlsStream::Result::WantWrite;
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
        client.output.erase(0, sent);
        if (client.output.empty() && client.closeAfterWrite)
            client.closed = true;
        if (client.output.empty() && tlsAsked(client) && !client.closed) {
            client.tls.start(*tls_, client.fd);
            handshake(client);
        }
    }

    // Silent for the idle time, or slower than the line time with a line:
    // a client that trickles a byte now and then holds no place for long.
    // A forced shutdown ends with the state of its UPS, also while no client
    // asks for it.
    void reviewForcedShutdowns()
    {
        const auto now = Steady::now();
        if (now < nextReview_)
            return;
        nextReview_ = now + kReviewEvery;
        for (const std::string& name : logins_.forcedShutdowns())
            if (const std::shared_ptr<const NutDevice> device = reviewed_.find(name))
                logins_.reviewForcedShutdown(*device);
    }

    void closeIdle()
    {
        const auto now = Steady::now();
        clients_.remove_if([&](const Client& client) {
            return now - client.lastActivity > limits_.idleTimeout
                || (client.lineStarted && now - *client.lineStarted > limits_.lineTimeout);
        });
    }

    const int listenFd_;
    int wake_[2] {-1, -1};
    // Closing a client's descriptor takes it out of the set.
    const int epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    const CabinetDirectory& directory_;
    NutDeviceCache reviewed_;
    Steady::time_point nextReview_;
    NutLogins& logins_;
    NutAccess& access_;
    const NutLimits limits_;
    const std::string version_;
    NutCounters& counters_;
    Addresses& addresses_;
    const std::shared_ptr<TlsServerContext> tls_;
    std::list<Client> clients_;
    std::vector<Loop*> loops_;
    std::size_t nextLoop_ = 0;
    std::mutex handedMutex_;
    std::vector<std::pair<int, std::string>> handed_;
    std::atomic<bool> stopping_ {false};
};

std::variant<std::unique_ptr<NutServer>, std::string> NutServer::Listen(const std::string& address,
                                                                        const CabinetDirectory& directory,
                                                                        NutLimits limits, std::string version,
                                                                        NutSecurity security)
{
    std::shared_ptr<TlsServerContext> tls;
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
    try {
        return std::unique_ptr<NutServer>(new NutServer(address, std::get<int>(listener), boundPort, directory, limits,
                                                        std::move(version), std::move(security), std::move(tls)));
    } catch (const std::system_error& error) {
        return std::string(error.what());
    }
}

NutServer::NutServer(std::string address, int listenFd, int boundPort, const CabinetDirectory& directory,
                     NutLimits limits, std::string version, NutSecurity security, std::shared_ptr<TlsServerContext> tls)
    : address_(std::move(address)),
      boundPort_(boundPort),
      access_(std::move(security.users), NutTlsPolicy {tls != nullptr, security.requireTls}),
      addresses_(std::make_unique<Addresses>())
{
    std::vector<Loop*> loops;
    for (unsigned i = 0; i < ServingThreads(); ++i) {
        loops_.push_back(std::make_unique<Loop>(i == 0 ? listenFd : -1, directory, logins_, access_, limits, version,
                                                counters_, *addresses_, tls));
        loops.push_back(loops_.back().get());
    }
    loops_.front()->shareWith(loops);
    for (const auto& loop : loops_)
        threads_.emplace_back([loop = loop.get()] { loop->run(); });
}

NutServer::~NutServer()
{
    for (const auto& loop : loops_)
        loop->stop();
    for (std::thread& thread : threads_)
        thread.join();
}

void NutServer::setUsers(std::vector<NutUser> users)
{
    access_.setUsers(std::move(users));
}

std::string NutServer::boundAddress() const
{
    return address_.substr(0, address_.rfind(':') + 1) + std::to_string(boundPort_);
}

}  // namespace rmk40::service
