#include "app/settings/FileReplace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace rmk40 {
namespace {

constexpr int TemporaryNameAttempts = 100;

constexpr std::string_view TemporarySuffix = ".tmp";

std::string TemporaryPath(const std::string& targetPath, pid_t pid, int attempt)
{
    return targetPath + "." + std::to_string(pid) + "." + std::to_string(attempt) + std::string(TemporarySuffix);
}

// The digits at the front of text, taken off; nothing when there are none.
std::optional<unsigned long long> TakeNumber(std::string_view& text)
{
    std::size_t digits = 0;
    unsigned long long value = 0;
    while (digits < text.size() && digits < 10 && text[digits] >= '0' && text[digits] <= '9')
        value = value * 10 + static_cast<unsigned>(text[digits++] - '0');
    if (digits == 0 || (digits < text.size() && text[digits] >= '0' && text[digits] <= '9'))
        return std::nullopt;
    text.remove_prefix(digits);
    return value;
}

// The process id in a temporary file name of baseName ("<base>.<pid>.<n>.tmp").
std::optional<pid_t> WriterOf(std::string_view name, std::string_view baseName)
{
    if (!name.starts_with(baseName) || !name.ends_with(TemporarySuffix))
        return std::nullopt;
    name.remove_prefix(baseName.size());
    name.remove_suffix(TemporarySuffix.size());
    if (!name.starts_with('.'))
        return std::nullopt;
    name.remove_prefix(1);
    const auto pid = TakeNumber(name);
    if (!pid || *pid == 0 || !name.starts_with('.'))
        return std::nullopt;
    name.remove_prefix(1);
    if (!TakeNumber(name) || !name.empty())
        return std::nullopt;
    return static_cast<pid_t>(*pid);
}

bool IsGone(pid_t pid)
{
    return pid == getpid() || (kill(pid, 0) != 0 && errno == ESRCH);
}

// A temporary file that removes itself unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& targetPath)
    {
        for (int attempt = 0; attempt < TemporaryNameAttempts && descriptor_ < 0; ++attempt) {
            path_ = TemporaryPath(targetPath, getpid(), attempt);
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
            if (written == 0)
                errno = ENOSPC;  // no progress and no error: the disk takes no more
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
                           const FileReplaceHooks& hooks, int* systemError)
{
    // errno of the failed step, taken before the temporary file's removal
    // can change it.
    const auto failed = [systemError] {
        if (systemError)
            *systemError = errno;
        return false;
    };
    TemporaryFile temporary(targetPath);
    if (!temporary.IsOpen())
        return failed();
    if (!temporary.WriteAll(content))
        return failed();
    if (mode && !temporary.SetMode(*mode))
        return failed();
    if (!temporary.FlushAndClose())
        return failed();
    if (hooks.AfterTemporaryWritten)
        hooks.AfterTemporaryWritten(temporary.Path());
    if (!temporary.RenameTo(targetPath))
        return failed();
    FlushDirectoryOf(targetPath);
    return true;
}

void RemoveStrayTemporaryFiles(const std::string& targetPath)
{
    const std::size_t slash = targetPath.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : targetPath.substr(0, slash + 1);
    const std::string baseName = slash == std::string::npos ? targetPath : targetPath.substr(slash + 1);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        const std::string name = entry.path().filename().string();
        const auto writer = WriterOf(name, baseName);
        if (writer && IsGone(*writer) && entry.is_regular_file(error))
            std::filesystem::remove(entry.path(), error);
    }
}

}  // namespace rmk40
