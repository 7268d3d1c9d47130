#pragma once
// The terminal's read minimum (VMIN), changed with one system call: the
// line settings are read once when the port is configured and kept here,
// so a change needs neither a read-back before nor glibc's check after it.

#include <cstdint>

namespace rmk40 {

class ReadMinimum {
public:
    // Takes the line settings of `fd` as they are now; false if they cannot
    // be read (then every change fails until the next Load).
    bool Load(int fd);
    // Sets VMIN to `count` (0 to 255) with VTIME 0, unless it is so already;
    // with `flushInput` the characters received and not yet read are thrown
    // away in the same call, whatever VMIN was.
    bool Set(int fd, int32_t count, bool flushInput = false);
    // Whether VMIN is known to be `count` on `fd`.
    bool Is(int fd, int32_t count) const { return fd == fd_ && count == current_; }
    void Forget() { fd_ = -1; }

private:
    int fd_ = -1;
    int32_t current_ = -1;
    // The kernel's own termios record; its header clashes with <termios.h>.
    alignas(8) unsigned char settings_[64] {};
};

}  // namespace rmk40
