#pragma once
// The fuzzer's bytes as a file for readers that take a path: an anonymous
// file in memory (memfd), named by its /proc/self/fd path, so that the
// reader's own file handling runs too and nothing touches the disk.

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace rmk40::fuzz {

class MemoryFile {
public:
    MemoryFile(const uint8_t* data, std::size_t size) : fd_(memfd_create("fuzz-input", MFD_CLOEXEC))
    {
        if (fd_ < 0)
            __builtin_trap();  // no input could reach the reader
        for (std::size_t done = 0; done < size;) {
            const ssize_t wrote = write(fd_, data + done, size - done);
            if (wrote <= 0)
                __builtin_trap();
            done += static_cast<std::size_t>(wrote);
        }
    }
    ~MemoryFile() { close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

}  // namespace rmk40::fuzz
