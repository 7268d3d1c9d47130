/*
 * Puts new content in a file's place so that the target name shows either the old file or the
 * complete new one. A FileReplacement creates its own temporary file, takes parts through Write,
 * and in Commit sets the mode, flushes, closes and renames, in that order. The first failure stays
 * in error_ and blocks all later writing and committing; the destructor then uses created_ and
 * renamed_ to decide whether a file is left to remove. RemoveStrayTemporaryFiles recognizes
 * leftovers by name alone, so TemporaryPath and WriterOf must keep to the same pattern.
 */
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
#include <utility>

namespace rmk40 {
namespace {

constexpr int TemporaryNameAttempts = 100;

constexpr std::string_view TemporarySuffix = ".tmp";

// For target "a.ini", process 4711 and attempt 0 this gives "a.ini.4711.0.tmp". Staying in the
// target's directory keeps the rename within one file system.
std::string TemporaryPath(const std::string& targetPath, pid_t pid, int attempt)
{
    return targetPath + "." + std::to_string(pid) + "." + std::to_string(attempt) + std::string(TemporarySuffix);
}

// The digits at the front of text, taken off; nothing when there are none.
std::optional<unsigned long long> TakeNumber(std::string_view& text)
{
    std::size_t digits = 0;
    unsigned long long value = 0;
    // Stops after ten digits, which cannot overflow the value; an eleventh digit makes the number
    // invalid. "12.0" gives 12 and leaves ".0".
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
    // Zero is refused because kill() takes it as the caller's whole process group, not as one
    // process.
    if (!pid || *pid == 0 || !name.starts_with('.'))
        return std::nullopt;
    name.remove_prefix(1);
    // The attempt number's value does not matter, but it must be there and nothing may follow it.
    if (!TakeNumber(name) || !name.empty())
        return std::nullopt;
    return static_cast<pid_t>(*pid);
}

bool IsGone(pid_t pid)
{
    // Signal 0 delivers nothing and only tests for existence. Any error but ESRCH, such as EPERM,
    // means the process still runs. The own id counts as gone, so stray files must not be removed
    // while this process has a replacement of the same target open.
    return pid == getpid() || (kill(pid, 0) != 0 && errno == ESRCH);
}

// Makes the rename itself durable; a failure here no longer endangers the
// file's content, so it is not reported.
void FlushDirectoryOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    // The slash is kept so that a file in the root gives "/" and not an empty path.
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int descriptor = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    fsync(descriptor);
    close(descriptor);
}

}  // namespace

FileReplacement::FileReplacement(std::string targetPath) : target_(std::move(targetPath))
{
    for (int attempt = 0; attempt < TemporaryNameAttempts && descriptor_ < 0; ++attempt) {
        path_ = TemporaryPath(target_, getpid(), attempt);
        // O_EXCL refuses a name that already exists, so another writer's file is never opened; the
        // umask reduces 0666 to the default permissions.
        descriptor_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a taken name is worth another number; any other error would meet every attempt.
        if (descriptor_ < 0 && errno != EEXIST)
            break;
    }
    created_ = descriptor_ >= 0;
    if (!created_)
        error_ = errno;
}

FileReplacement::~FileReplacement()
{
    CloseDescriptor();
    // Removes only a file this object created and that still has its temporary name.
    if (created_ && !renamed_)
        unlink(path_.c_str());
}

// errno of the failed step, taken before the temporary file's removal can
// change it.
bool FileReplacement::Failed()
{
    // Keeps the first error; the constant false lets callers write "return Failed()".
    if (error_ == 0)
        error_ = errno;
    return false;
}

// A part that failed leaves a gap: nothing after it is written or put in
// place.
bool FileReplacement::Write(std::string_view part)
{
    if (descriptor_ < 0 || error_ != 0)
        return false;
    while (!part.empty()) {
        // write() may take less than offered: of 10 bytes with 4 taken, the next pass offers the
        // remaining 6.
        const ssize_t written = write(descriptor_, part.data(), part.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written == 0)
            errno = ENOSPC;  // no progress and no error: the disk takes no more
        if (written <= 0)
            return Failed();
        part.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool FileReplacement::Commit(std::optional<mode_t> mode, const FileReplaceHooks& hooks)
{
    if (descriptor_ < 0 || error_ != 0)
        return false;
    // Done before the rename, so the target name never shows the wrong permissions. The mask drops
    // the file type bits of a stat mode: 0100644 becomes 0644.
    if (mode && fchmod(descriptor_, *mode & 07777) != 0)
        return Failed();
    // The content must be on disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (fsync(descriptor_) != 0 || !CloseDescriptor())
        return Failed();
    if (hooks.AfterTemporaryWritten)
        hooks.AfterTemporaryWritten(path_);
    renamed_ = std::rename(path_.c_str(), target_.c_str()) == 0;
    if (!renamed_)
        return Failed();
    FlushDirectoryOf(target_);
    return true;
}

bool FileReplacement::CloseDescriptor()
{
    if (descriptor_ < 0)
        return true;
    const bool closed = close(descriptor_) == 0;
    // Cleared even when close() fails: the number may already belong to another file, so it must
    // not be closed twice.
    descriptor_ = -1;
    return closed;
}

bool ReplaceFileAtomically(const std::string& targetPath, std::string_view content, std::optional<mode_t> mode,
                           const FileReplaceHooks& hooks, int* systemError)
{
    FileReplacement replacement(targetPath);
    if (replacement.Write(content) && replacement.Commit(mode, hooks))
        return true;
    // Read here, while the object still exists; its destructor removes the temporary file on
    // return.
    if (systemError)
        *systemError = replacement.SystemError();
    return false;
}

void RemoveStrayTemporaryFiles(const std::string& targetPath)
{
    const std::size_t slash = targetPath.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : targetPath.substr(0, slash + 1);
    const std::string baseName = slash == std::string::npos ? targetPath : targetPath.substr(slash + 1);
    std::error_code error;
    // A directory that cannot be opened sets error and gives an empty range.
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        const std::string name = entry.path().filename().string();
        const auto writer = WriterOf(name, baseName);
        if (writer && IsGone(*writer) && entry.is_regular_file(error))
            std::filesystem::remove(entry.path(), error);
    }
}

}  // namespace rmk40
