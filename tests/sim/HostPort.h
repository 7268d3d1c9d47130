#pragma once
// The host's end of the simulator's pseudo-terminal, opened the way the
// driver opens a serial port: non-blocking, raw 8N1 at a chosen speed,
// flock and TIOCEXCL on its own descriptor.

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace rmk40sim::test {

class HostPort {
public:
    HostPort() = default;
    HostPort(const std::string& path, int baud) { open(path, baud); }
    ~HostPort() { close(); }
    HostPort(const HostPort&) = delete;
    HostPort& operator=(const HostPort&) = delete;

    bool open(const std::string& path, int baud)
    {
        close();
        fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0)
            return false;
        termios tio {};
        ::tcgetattr(fd_, &tio);
        ::cfmakeraw(&tio);
        tio.c_cflag |= CLOCAL | CREAD;
        const speed_t speed = baud == 4800 ? B4800 : baud == 9600 ? B9600 : baud == 19200 ? B19200 : B2400;
        ::cfsetispeed(&tio, speed);
        ::cfsetospeed(&tio, speed);
        ::tcsetattr(fd_, TCSANOW, &tio);
        ::flock(fd_, LOCK_EX | LOCK_NB);
        ::ioctl(fd_, TIOCEXCL);
        return true;
    }

    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    bool isOpen() const { return fd_ >= 0; }

    void write(const std::string& bytes) { [[maybe_unused]] auto n = ::write(fd_, bytes.data(), bytes.size()); }

    /// Reads until `count` characters came or `timeout` passed.
    std::string read(std::size_t count, std::chrono::milliseconds timeout = std::chrono::milliseconds(2000))
    {
        std::string got;
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (got.size() < count) {
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd p {fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char buffer[256];
            const ssize_t n = ::read(fd_, buffer, std::min(sizeof buffer, count - got.size()));
            if (n > 0)
                got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

    /// Everything that arrives within `window`.
    std::string readFor(std::chrono::milliseconds window) { return read(static_cast<std::size_t>(-1) / 2, window); }

    /// Sends a request and reads the expected number of reply characters.
    std::string exchange(const std::string& frame, std::size_t replyLength)
    {
        write(frame);
        return read(replyLength);
    }

private:
    int fd_ = -1;
};

}  // namespace rmk40sim::test
