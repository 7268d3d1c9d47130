/*
 * Keeps a copy of the terminal's settings so that VMIN can be changed without reading them back.
 * Load must succeed for a descriptor before Set accepts it. Set then compares the count with the
 * cached one and calls the kernel only for a change or a flush.
 */
#include "driver/ReadMinimum.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cstring>

namespace rmk40 {

namespace {

using KernelTermios = struct termios;
static_assert(sizeof(KernelTermios) <= 64);

KernelTermios& Settings(unsigned char* storage)
{
    return *reinterpret_cast<KernelTermios*>(storage);
}

}  // namespace

bool ReadMinimum::Load(int fd)
{
    fd_ = -1;
    if (::ioctl(fd, TCGETS, &Settings(settings_)) != 0)
        return false;
    fd_ = fd;
    // With a VTIME other than 0 the minimum counts as unknown: -1 matches no valid count, so the
    // next Set writes both.
    current_ = Settings(settings_).c_cc[VTIME] == 0 ? Settings(settings_).c_cc[VMIN] : -1;
    return true;
}

bool ReadMinimum::Set(int fd, int32_t count, bool flushInput)
{
    if (fd != fd_ || count < 0 || count > 255)
        return false;
    if (count == current_)
        return !flushInput || ::ioctl(fd, TCFLSH, TCIFLUSH) == 0;
    KernelTermios& tio = Settings(settings_);
    tio.c_cc[VMIN] = static_cast<cc_t>(count);
    tio.c_cc[VTIME] = 0;
    // TCSETSF also waits for output to drain: before a request there is none.
    if (::ioctl(fd, flushInput ? TCSETSF : TCSETS, &tio) != 0) {
        // After a failure the next Set writes again, even for the same count.
        current_ = -1;
        return false;
    }
    current_ = count;
    return true;
}

}  // namespace rmk40
