#pragma once
// An answer a handler cannot give at once: a login whose failure is told
// late, a write that is answered when the device took it. The handler hands
// it out and gives the answer later from any thread; the connection waits
// for it (within HttpLimits::laterTimeout) without holding the server's
// thread, and writes it there. Given to a connection that is gone, it is
// dropped.

#include "http/HttpAnswer.h"

#include <functional>
#include <mutex>
#include <optional>

namespace rmk40::http {

class LaterAnswer {
public:
    // The first answer counts; later ones are ignored.
    void give(HttpAnswer answer);

    // For the connection: how it is woken once the answer is there (at
    // once when it already is), and the answer then.
    void attach(std::function<void()> wake);
    std::optional<HttpAnswer> take();
    void detach();

private:
    std::mutex mutex_;
    std::optional<HttpAnswer> answer_;
    std::function<void()> wake_;
    bool given_ = false;
};

}  // namespace rmk40::http
