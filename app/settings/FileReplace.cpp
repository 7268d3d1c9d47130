#include "app/settings/FileReplace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rmk40 {
namespace {

constexpr int TemporaryNameAttempts = 100;

// A temporary file that removes itself unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& targetPath)
    {
        for (int attempt = 0; attempt < TemporaryNameAttempts && descriptor_ < 0; ++attempt) {
            path_ = targetPath + "." + std::to_string(getpid()) + "." + std::to_string(attempt) + ".tmp";
            descriptor_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (descriptor_ < 0 && errno != EEXIST)
                break;
        }
        created_ = descriptor_ >= 0;
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        CloseDescriptor();
        if (created_ && !renamed_)
            unlink(path_.c_str());
    }

    bool IsOpen() const { return descriptor_ >= 0; }
    const std::string& Path() const { return path_; }

    bool WriteAll(std::string_view content)
    {
        while (!content.empty()) {
            const ssize_t written = write(descriptor_, content.data(), content.size());
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            content.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    }

    bool SetMode(mode_t mode) { return fchmod(descriptor_, mode & 07777) == 0; }

    bool FlushAndClose()
    {
        const bool flushed = fsync(descriptor_) == 0;
        return CloseDescriptor() && flushed;
    }

    bool RenameTo(const std::string& targetPath)
    {
        renamed_ = std::rename(path_.c_str(), targetPath.c_str()) == 0;
        return renamed_;
    }

private:
    bool CloseDescriptor()
    {
        if (descriptor_ < 0)
            return true;
        const bool closed = close(descriptor_) == 0;
        descriptor_ = -1;
        return closed;
    }

    std::string path_;
    int descriptor_ = -1;
    bool created_ = false;
    bool renamed_ = false;
};

// Makes the rename itself durable; a failure here no longer endangers the
// file's content, so it is not reported.
void FlushDirectoryOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int descriptor = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    fsync(descriptor);
    close(descriptor);
}

}  // namespace

bool ReplaceFileAtomically(const std::string& targetPath, std::string_view content, std::optional<mode_t> mode,
                           const FileReplaceHooks& hooks)
{
    TemporaryFile temporary(targetPath);
    if (!temporary.IsOpen())
        return false;
    if (!temporary.WriteAll(content))
        return false;
    if (mode && !temporary.SetMode(*mode))
        return false;
    if (!temporary.FlushAndClose())
        return false;
    if (hooks.AfterTemporaryWritten)
        hooks.AfterTemporaryWritten(temporary.Path());
    if (!temporary.RenameTo(targetPath))
        return false;
    FlushDirectoryOf(targetPath);
    return true;
}

}  // namespace rmk40
