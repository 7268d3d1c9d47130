/*
 * Passes bytes from senders on any thread to the one connection that writes them, through a
 * backlog under one mutex. Sending and ending change the state and wake the connection, which then
 * takes the whole backlog together with the reason the stream closed, if it did. Taking also arms
 * the next wake, so sends in between cause no further one.
 */
#include "http/EventStream.h"

namespace rmk40::http {

bool EventStream::send(std::string_view bytes)
{
    std::unique_lock lock(mutex_);
    if (ended_ || dropped_ || gone_)
        return false;
    // A backlog exactly at the bound still passes: with the default of 262144, 262000 queued bytes
    // take 144 more, but 145 drop the stream and all that was queued.
    if (backlog_.size() + bytes.size() > maxBacklog_) {
        dropped_ = true;
        backlog_.clear();
        backlog_.shrink_to_fit();
        wakeLocked(lock);
        return false;
    }
    backlog_.append(bytes);
    wakeLocked(lock);
    return true;
}

void EventStream::end()
{
    std::unique_lock lock(mutex_);
    if (ended_)
        return;
    ended_ = true;
    wakeLocked(lock);
}

bool EventStream::open() const
{
    std::lock_guard lock(mutex_);
    return !ended_ && !dropped_ && !gone_;
}

void EventStream::attach(std::function<void()> wake)
{
    std::unique_lock lock(mutex_);
    wake_ = std::move(wake);
    woken_ = false;
    wakeLocked(lock);
}

EventStream::Backlog EventStream::take()
{
    std::lock_guard lock(mutex_);
    woken_ = false;
    Backlog taken;
    taken.bytes.swap(backlog_);
    taken.ended = ended_;
    taken.dropped = dropped_;
    return taken;
}

void EventStream::detach()
{
    std::lock_guard lock(mutex_);
    gone_ = true;
    wake_ = nullptr;
    backlog_.clear();
}

// The wake posts to the server's loop; it is called outside the lock so that
// a loop that runs it at once (the same thread) can take at once.
void EventStream::wakeLocked(std::unique_lock<std::mutex>& lock)
{
    if (!wake_ || woken_ || (backlog_.empty() && !ended_ && !dropped_))
        return;
    woken_ = true;
    // A copy, since detach can clear wake_ once the lock is released; the wake can therefore still
    // run after detach.
    const std::function<void()> wake = wake_;
    lock.unlock();
    wake();
}

std::string SseEvent(std::string_view name, std::string_view data)
{
    std::string event;
    if (!name.empty() && name.find_first_of("\r\n") == std::string_view::npos)
        event.append("event: ").append(name).append("\n");
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = data.find_first_of("\r\n", start);
        event.append("data: ").append(data.substr(start, end - start)).append("\n");
        if (end == std::string_view::npos)
            break;
        // CR LF counts as one break: with "a\r\nb", end is 1 and start becomes 3, so no empty data
        // line comes between.
        start = end + (data.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    event.append("\n");
    return event;
}

}  // namespace rmk40::http
