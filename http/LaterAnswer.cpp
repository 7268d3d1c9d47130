/*
 * Passes one answer from the giving thread to the connection under a single mutex; whichever of
 * `give` and `attach` comes second calls the wake function.
 */
#include "http/LaterAnswer.h"

namespace rmk40::http {

void LaterAnswer::give(HttpAnswer answer)
{
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        if (given_)
            return;
        given_ = true;
        answer_ = std::move(answer);
        wake = std::move(wake_);
    }
    // Runs with the mutex released, since a wake that calls `take` directly would otherwise lock
    // it twice.
    if (wake)
        wake();
}

void LaterAnswer::attach(std::function<void()> wake)
{
    {
        std::lock_guard lock(mutex_);
        if (!given_) {
            wake_ = std::move(wake);
            return;
        }
    }
    wake();
}

std::optional<HttpAnswer> LaterAnswer::take()
{
    std::lock_guard lock(mutex_);
    std::optional<HttpAnswer> answer = std::move(answer_);
    // A moved-from optional still holds a value, so without this a second `take` would return an
    // emptied answer.
    answer_.reset();
    return answer;
}

void LaterAnswer::detach()
{
    std::lock_guard lock(mutex_);
    wake_ = nullptr;
    answer_.reset();
    given_ = true;
}

}  // namespace rmk40::http
