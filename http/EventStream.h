#pragma once
// One client's stream of server-sent events. Whoever holds it sends from any
// thread; the connection that carries it writes on the server's thread. What
// the client has not taken yet is bounded: a client that stops reading is
// dropped once its backlog passes the bound, never buffered without end.

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace rmk40::http {

class EventStream {
public:
    explicit EventStream(std::size_t maxBacklog = 256 * 1024) : maxBacklog_(maxBacklog) { }

    // Queues the bytes (one or more whole events, see SseEvent); false once
    // the stream has ended for whatever reason, and the sender then forgets
    // it. Queuing beyond the backlog's bound ends it.
    bool send(std::string_view bytes);
    // Ends it from the server's side: what is queued still goes out.
    void end();
    bool open() const;

    // For the connection that carries it: how it is woken when there is
    // something to write (called at most once until the next take), what
    // there is, and that the client is gone.
    void attach(std::function<void()> wake);
    struct Backlog {
        std::string bytes;
        bool ended = false;    // end() was called
        bool dropped = false;  // the bound was passed
    };
    Backlog take();
    void detach();

private:
    void wakeLocked(std::unique_lock<std::mutex>& lock);

    const std::size_t maxBacklog_;
    mutable std::mutex mutex_;
    std::string backlog_;
    std::function<void()> wake_;
    bool woken_ = false;
    bool ended_ = false;
    bool dropped_ = false;
    bool gone_ = false;
};

// One event in the stream's framing: the name, the data's lines each as a
// data field, and the blank line that ends it.
std::string SseEvent(std::string_view name, std::string_view data);

}  // namespace rmk40::http
