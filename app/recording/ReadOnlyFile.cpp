/*
 * Wraps a POSIX descriptor whose size is taken once at opening. Reads name their own offset and
 * share no file position, so they do not disturb each other, and the destructor closes the
 * descriptor.
 */
#include "app/recording/ReadOnlyFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rmk40 {

std::shared_ptr<const ReadOnlyFile> ReadOnlyFile::Open(const QString& path)
{
    std::shared_ptr<ReadOnlyFile> file(new ReadOnlyFile);
    file->fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (file->fd_ < 0)
        return nullptr;
    struct stat status { };
    // Directories, pipes and devices are refused, as their size does not tell what can be read.
    // The early return still closes the descriptor through the destructor.
    if (::fstat(file->fd_, &status) != 0 || !S_ISREG(status.st_mode))
        return nullptr;
    file->size_ = static_cast<qint64>(status.st_size);
    return file;
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

qint64 ReadOnlyFile::Read(qint64 offset, char* into, qint64 length) const
{
    // An offset beyond the size makes length negative, so the loop does not run and 0 comes back.
    length = std::min(length, size_ - offset);
    qint64 done = 0;
    while (offset >= 0 && done < length) {
        const ssize_t got
            = ::pread(fd_, into + done, static_cast<std::size_t>(length - done), static_cast<off_t>(offset + done));
        // A signal interrupted the call before any byte came; it is simply repeated.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;  // the file ends here now, or cannot be read
        done += got;
    }
    return done;
}

std::string ReadOnlyFile::ReadString(qint64 offset, qint64 length) const
{
    std::string bytes(static_cast<std::size_t>(std::max<qint64>(length, 0)), '\0');
    // Cut down to the bytes really read, so no filler zeros remain after a short read.
    bytes.resize(static_cast<std::size_t>(Read(offset, bytes.data(), static_cast<qint64>(bytes.size()))));
    return bytes;
}

}  // namespace rmk40
