/*
 * Wraps one POSIX file descriptor, with -1 standing for closed. OpenFile must succeed before
 * Append can, and Append takes the file's size first so that it can return to it after a failure.
 * WriteFileAnew runs the whole sequence and stops at the first error, leaving the closing to the
 * destructor.
 */
#include "app/platform/AppendFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rmk40 {

namespace {

int FlagsOf(AppendFile::Open how)
{
    // O_APPEND puts each write at the file's current end, and O_CLOEXEC keeps programs started by
    // the monitor from inheriting the descriptor.
    constexpr int base = O_WRONLY | O_APPEND | O_CLOEXEC;
    switch (how) {
    case AppendFile::Open::Existing: return base;
    case AppendFile::Open::CreateMissing: return base | O_CREAT;
    case AppendFile::Open::CreateNew: return base | O_CREAT | O_EXCL;
    case AppendFile::Open::Anew: return base | O_CREAT | O_TRUNC;
    }
    return base;
}

}  // namespace

AppendFile::~AppendFile()
{
    Close();
}

int AppendFile::OpenFile(const std::string& path, Open how)
{
    // An object used again gives up its earlier file first, so that descriptor does not leak.
    Close();
    descriptor_ = ::open(path.c_str(), FlagsOf(how), 0666);
    return descriptor_ < 0 ? errno : 0;
}

int AppendFile::Append(std::string_view bytes)
{
    if (descriptor_ < 0)
        return EBADF;
    struct stat before { };
    if (::fstat(descriptor_, &before) != 0)
        return errno;
    // A write may take only part: of 100 bytes with 60 taken, the next round offers the remaining
    // 40. One interrupted by a signal before it took anything is simply repeated.
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // The reason is saved before the cut, because ftruncate may overwrite errno.
            const int error = written == 0 ? ENOSPC : errno;  // no progress: the disk takes no more
            // A cut that fails as well leaves a part line; the recording
            // starts its next line on a line of its own after it.
            [[maybe_unused]] const int cut = ::ftruncate(descriptor_, before.st_size);
            return error;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

int AppendFile::Close()
{
    if (descriptor_ < 0)
        return 0;
    const int closed = ::close(descriptor_);
    // Forgotten even when close failed, so that a second Close cannot hit a number the system has
    // since given to another file.
    descriptor_ = -1;
    return closed == 0 ? 0 : errno;
}

int WriteFileAnew(const std::string& path, std::string_view bytes)
{
    AppendFile file;
    if (const int error = file.OpenFile(path, AppendFile::Open::Anew))
        return error;
    if (const int error = file.Append(bytes))
        return error;
    // Some file systems report a failed write only on closing, so this result counts too.
    return file.Close();
}

}  // namespace rmk40
