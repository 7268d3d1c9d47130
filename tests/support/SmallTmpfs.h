#pragma once
// A small tmpfs mounted over a test's directory, to fill the disk and free it
// again, or to make it read-only. Mounting needs root (CI runs as root);
// elsewhere the test is skipped, but never under CI.

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace rmk40::test {

class SmallTmpfs {
public:
    // Mounts over `directory`; a process standing in it enters the mount
    // anew, so relative names then resolve on the small disk.
    explicit SmallTmpfs(const QString& directory, int kilobytes = 64) : directory_(directory.toStdString())
    {
        const bool wasCurrent = QDir::current() == QDir(directory);
        const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0700";
        if (::mount("tmpfs", directory_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            error_ = std::strerror(errno);
            return;
        }
        mounted_ = true;
        if (wasCurrent)
            QDir::setCurrent(directory);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;
    ~SmallTmpfs()
    {
        if (!mounted_)
            return;
        const bool wasCurrent = QDir::current() == QDir(QString::fromStdString(directory_));
        ::umount2(directory_.c_str(), MNT_DETACH);
        if (wasCurrent)
            QDir::setCurrent(QString::fromStdString(directory_));
    }

    bool Mounted() const { return mounted_; }
    const std::string& Error() const { return error_; }

    // Takes every free block; true when the disk then refuses a write.
    bool Fill() const
    {
        const int fd = ::open(FillerPath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const std::string block(4096, 'f');
        ssize_t written = 0;
        while ((written = ::write(fd, block.data(), block.size())) > 0) {
        }
        const bool full = written < 0 && errno == ENOSPC;
        ::close(fd);
        return full;
    }

    // Gives the blocks back.
    bool Free() const { return ::unlink(FillerPath().c_str()) == 0; }

    // Mounts the disk again read-only, or writable again: its files stay.
    bool SetReadOnly(bool readOnly) const
    {
        const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
        return ::mount("tmpfs", directory_.c_str(), "tmpfs", flags, nullptr) == 0;
    }

private:
    std::string FillerPath() const { return directory_ + "/.filler"; }

    std::string directory_;
    std::string error_;
    bool mounted_ = false;
};

}  // namespace rmk40::test

// Ends the test when the disk could not be mounted: a skip on a developer's
// machine without the right to mount, a failure under CI.
#define RMK40_REQUIRE_MOUNTED(disk)                                                                                    \
    do {                                                                                                               \
        if (!(disk).Mounted()) {                                                                                       \
            if (std::getenv("CI"))                                                                                     \
                FAIL() << "cannot mount a tmpfs: " << (disk).Error();                                                  \
            GTEST_SKIP() << "cannot mount a tmpfs here: " << (disk).Error();                                           \
        }                                                                                                              \
    } while (false)
