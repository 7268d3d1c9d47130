/*
 * Runs a simulated device behind a pseudo-terminal. start() opens the descriptors and makes the
 * link, then gives them to one thread that loops in run(). Bytes read from the master go through
 * the model, schedule() cuts each reply into characters with a time of their own, and sendDue()
 * writes them when those times come. receive() and command() share the model under mutex_, while
 * the queue of waiting characters belongs to the server thread. The descriptors are used without a
 * lock, so stop() joins the thread before it closes them.
 */
#include "sim/PtyServer.h"

#include "sim/ControlCommand.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace rmk40sim {

namespace {

int baudFromSpeed(speed_t speed)
{
    switch (speed) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return -1;  // some other speed: never the device's
    }
}

speed_t speedFromBaud(int baud)
{
    switch (baud) {
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    default: return B2400;
    }
}

// A character that is already overdue gives a negative wait; it becomes zero because ppoll()
// rejects a negative time with EINVAL. 1.5 s turns into 1 s and 500'000'000 ns.
timespec toTimespec(Duration d)
{
    if (d < Duration::zero())
        d = Duration::zero();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
    return timespec {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

// Resetting the caller's descriptor to -1 makes a second call do nothing, so closeAll() may run
// after a failed start and again from stop().
void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

}  // namespace

PtyServer::PtyServer(PtyServerOptions options) : options_(std::move(options))
{
    model_.setBaud(isSupportedBaud(options_.baud) ? options_.baud : 2400);
    model_.setAnswerDelayMs(options_.answerDelayMs);
    model_.cabinet().firmware = options_.firmware;
    for (auto [given, text] : {std::pair {&options_.manufacturer, &model_.cabinet().manufacturer},
                               {&options_.model, &model_.cabinet().model},
                               {&options_.serial, &model_.cabinet().serial}})
        if (*given)
            *text = **given;
    model_.cabinet().setDrift(options_.drift);
}

PtyServer::~PtyServer()
{
    stop();
}

bool PtyServer::fail(const std::string& what)
{
    // errno is turned into text before closeAll(), whose system calls may overwrite it.
    lastError_ = what + ": " + std::strerror(errno);
    closeAll();
    return false;
}

bool PtyServer::openPty()
{
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0)
        return fail("posix_openpt");
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        return fail("grantpt/unlockpt");
    char name[PATH_MAX] = {};
    if (::ptsname_r(master_, name, sizeof name) != 0)
        return fail("ptsname_r");
    slavePath_ = name;
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);

    // Our own slave descriptor: keeps the terminal alive between the host's
    // opens and lets us read the speed the host set. Raw mode now, before
    // any host opens it, so nothing is echoed back to us; never changed later.
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave_ < 0)
        return fail("open " + slavePath_);
    // With the device's own speed set here, hostBaud() reports a match until a host chooses
    // another speed.
    termios tio {};
    if (::tcgetattr(slave_, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, speedFromBaud(model_.baud()));
        ::cfsetospeed(&tio, speedFromBaud(model_.baud()));
        ::tcsetattr(slave_, TCSANOW, &tio);
    }

    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ >= 0 && ::inotify_add_watch(inotify_, name, IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0)
        closeFd(inotify_);  // without it a non-root host may not reopen after TIOCEXCL

    int pipeFds[2];
    if (::pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0)
        return fail("pipe2");
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    return true;
}

bool PtyServer::makeLink()
{
    if (options_.linkPath.empty())
        return true;
    struct stat st { };
    // lstat() looks at the link itself, so a stale link whose terminal is gone is still found and
    // replaced.
    if (::lstat(options_.linkPath.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            // lstat() succeeded, so errno has to be set by hand for the message fail() builds.
            errno = EEXIST;
            return fail("link " + options_.linkPath + " exists and is no symbolic link");
        }
        ::unlink(options_.linkPath.c_str());
    }
    if (::symlink(slavePath_.c_str(), options_.linkPath.c_str()) != 0)
        return fail("symlink " + options_.linkPath);
    linkMade_ = true;
    return true;
}

bool PtyServer::start()
{
    if (thread_.joinable())
        return true;
    if (!openPty() || !makeLink())
        return false;
    // Cleared before the thread exists; after an earlier stop() the flag is still true and run()
    // would return at once.
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

void PtyServer::stop()
{
    if (thread_.joinable()) {
        // The flag is set before the wake byte, so the loop sees it when ppoll() returns; without
        // the byte an idle thread would sleep on for up to 200 ms.
        stopping_ = true;
        const char wake = 1;
        [[maybe_unused]] const auto ignored = ::write(wakeWrite_, &wake, 1);
        thread_.join();
    }
    closeAll();
}

void PtyServer::closeAll()
{
    if (linkMade_) {
        char target[PATH_MAX] = {};
        const ssize_t n = ::readlink(options_.linkPath.c_str(), target, sizeof target - 1);
        // The link goes only if it still names this slave; it may have been pointed at another
        // terminal since. readlink() adds no terminator, hence the length n.
        if (n > 0 && slavePath_ == std::string(target, static_cast<std::size_t>(n)))
            ::unlink(options_.linkPath.c_str());
        linkMade_ = false;
    }
    closeFd(inotify_);
    closeFd(wakeRead_);
    closeFd(wakeWrite_);
    closeFd(slave_);
    closeFd(master_);
}

std::string PtyServer::command(const std::string& line)
{
    std::lock_guard lock(mutex_);
    return runControlCommand(model_, line, Clock::now());
}

int PtyServer::hostBaud() const
{
    termios tio {};
    if (::tcgetattr(slave_, &tio) != 0)
        return 0;
    return baudFromSpeed(::cfgetospeed(&tio));
}

void PtyServer::run()
{
    // Fine-grained wake-ups: at 19200 baud a character lasts about 0.5 ms.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    // A real line keeps its pace whatever else the machine does; where the
    // system allows it, so does the simulated one (the thread mostly sleeps).
    sched_param priority {};
    priority.sched_priority = 10;
    ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &priority);
    while (!stopping_) {
        sendDue(Clock::now());
        const TimePoint now = Clock::now();
        // The front of the queue is the earliest character, as schedule() appends in rising time
        // order, so sleeping until then misses none.
        const Duration wait
            = outgoing_.empty() ? Duration(std::chrono::milliseconds(200)) : outgoing_.front().when - now;
        const timespec timeout = toTimespec(wait);
        pollfd fds[3] = {{master_, POLLIN, 0}, {wakeRead_, POLLIN, 0}, {inotify_, POLLIN, 0}};
        const nfds_t count = inotify_ >= 0 ? 3 : 2;
        const int ready = ::ppoll(fds, count, &timeout, nullptr);
        if (ready <= 0)
            continue;
        if (fds[0].revents & POLLIN)
            receive(Clock::now());
        else if (fds[0].revents & (POLLHUP | POLLERR))
            ::usleep(1000);  // cannot happen while our slave descriptor is open; avoid spinning
        if (fds[1].revents & POLLIN) {
            char drain[16];
            while (::read(wakeRead_, drain, sizeof drain) > 0) {
            }
        }
        if (count == 3 && (fds[2].revents & POLLIN))
            handleSlaveEvents();
    }
}

void PtyServer::receive(TimePoint now)
{
    char buffer[256];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0)
        return;
    // The speed is read once per chunk and taken for all its bytes; anything beyond 256 stays in
    // the terminal and wakes the next ppoll().
    const int speed = hostBaud();
    std::vector<Reply> replies;
    {
        std::lock_guard lock(mutex_);
        replies = model_.feed(std::string_view(buffer, static_cast<std::size_t>(n)), now, speed);
    }
    for (const Reply& reply : replies)
        schedule(reply);
}

void PtyServer::schedule(const Reply& reply)
{
    // The first character starts when the reply is due and the line is free;
    // each reaches the host once its 10 bits are through, one character time
    // after the one before.
    const Duration perChar = characterTime(reply.baud);
    // At 2400 baud perChar is about 4.17 ms, so the four characters of ">011", due at 0 on a free
    // line, get the times 4.17, 8.33, 12.5 and 16.67 ms. A further reply due at 10 ms then counts
    // from 16.67 ms, behind the first.
    TimePoint when = std::max(reply.due, lineFreeAt_);
    for (const ReplySegment& segment : reply.segments) {
        when += segment.pauseBefore;
        for (char c : segment.bytes) {
            when += perChar;
            outgoing_.push_back({when, c});
        }
    }
    lineFreeAt_ = when;
    unsent_ = outgoing_.size();
}

void PtyServer::sendDue(TimePoint now)
{
    while (!outgoing_.empty() && outgoing_.front().when <= now) {
        const char c = outgoing_.front().byte;
        const ssize_t n = ::write(master_, &c, 1);
        if (n < 0 && errno == EAGAIN) {
            // The host is not reading and the terminal's queue is full: the
            // character is lost, as on a real line.
        }
        // Removed even when the write failed, so a host that does not read cannot hold up the
        // characters behind it.
        outgoing_.pop_front();
    }
    unsent_ = outgoing_.size();
}

void PtyServer::handleSlaveEvents()
{
    alignas(inotify_event) char buffer[4096];
    bool closed = false;
    for (ssize_t n; (n = ::read(inotify_, buffer, sizeof buffer)) > 0;) {
        for (ssize_t offset = 0; offset < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            if (event->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE))
                closed = true;
            // Events vary in size: each is a header plus len bytes of name, so the next one starts
            // only after both.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    if (closed)
        ::ioctl(slave_, TIOCNXCL);
}

}  // namespace rmk40sim
