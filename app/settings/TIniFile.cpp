#include "app/settings/TIniFile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "app/settings/IniDocument.h"
#include "app/settings/ProfileInteger.h"

namespace rmk40 {
namespace {

// The file's bytes, or nothing when it cannot be read (missing, no regular
// file, read error).
std::optional<std::string> ReadWholeFile(const std::string& path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    std::optional<std::string> content;
    struct stat status { };
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        content.emplace();
        char chunk[4096];
        for (;;) {
            const ssize_t got = read(descriptor, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                content.reset();
            if (got <= 0)
                break;
            content->append(chunk, static_cast<std::size_t>(got));
        }
    }
    close(descriptor);
    return content;
}

// Whether an existing file may be written. The write permission bits decide
// like the read-only attribute of the file's home platform: a file without any
// write bit is read-only even for root, for whom access() alone would always
// answer yes. access(W_OK) adds what the bits do not show (another owner, a
// read-only mount).
bool MayBeWritten(const std::string& path, const struct stat& status)
{
    const mode_t writeBits = S_IWUSR | S_IWGRP | S_IWOTH;
    return (status.st_mode & writeBits) != 0 && access(path.c_str(), W_OK) == 0;
}

// The file a write goes to: the path itself, or for a symbolic link the file
// it points to, so that the link stays in place.
std::optional<std::string> WriteTarget(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error))
        return path;
    const auto target = std::filesystem::canonical(path, error);
    if (error)
        return std::nullopt;
    return target.string();
}

// The current content of target and the mode to keep, or nothing when the
// file exists but must not be replaced.
struct ExistingFile {
    std::string Content;
    std::optional<mode_t> Mode;
};

// systemError gets the system's reason where it gave one, 0 otherwise (a
// file without write bits, no regular file).
std::optional<ExistingFile> InspectTarget(const std::string& target, int& systemError)
{
    systemError = 0;
    struct stat status { };
    if (stat(target.c_str(), &status) != 0) {
        if (errno == ENOENT)
            return ExistingFile {};
        systemError = errno;
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode))
        return std::nullopt;
    if (!MayBeWritten(target, status)) {
        systemError = (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 ? errno : 0;
        return std::nullopt;
    }
    // A file that cannot be read would be replaced by the one new key alone.
    auto content = ReadWholeFile(target);
    if (!content) {
        systemError = errno;
        return std::nullopt;
    }
    return ExistingFile {std::move(*content), status.st_mode};
}

FileResult WriteFailure(const std::string& path, int systemError)
{
    return FileResult::CannotWrite(path, systemError);
}

std::string CutToValueLength(std::string_view text)
{
    return std::string(text.substr(0, IniValueMaxLength));
}

}  // namespace

TIniFile::TIniFile(std::string path, FileReplaceHooks hooks) : path_(std::move(path)), hooks_(std::move(hooks))
{
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    const auto content = ReadWholeFile(path_);
    if (!content)
        return CutToValueLength(defaultValue);
    const auto value = IniDocument(*content).Value(section, key);
    return CutToValueLength(value ? std::string_view(*value) : defaultValue);
}

std::int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const
{
    const std::string text = HexPrefixToDollar(ReadString(section, key, ""));
    return ConvertProfileInteger(text).value_or(defaultValue);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

FileResult TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) const
{
    const IniWrite write {section, key, std::string(value)};
    return WriteValues({&write, 1});
}

FileResult TIniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) const
{
    const IniWrite write = IntegerWrite(section, key, value);
    return WriteValues({&write, 1});
}

FileResult TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) const
{
    const IniWrite write = BoolWrite(section, key, value);
    return WriteValues({&write, 1});
}

FileResult TIniFile::WriteValues(std::span<const IniWrite> writes) const
{
    const auto target = WriteTarget(path_);
    if (!target)
        return WriteFailure(path_, errno);
    int systemError = 0;
    const auto existing = InspectTarget(*target, systemError);
    if (!existing)
        return WriteFailure(path_, systemError);
    IniDocument document(existing->Content);
    for (const IniWrite& write : writes)
        document.SetValue(write.Section, write.Key, write.Value);
    if (!ReplaceFileAtomically(*target, document.Content(), existing->Mode, hooks_, &systemError))
        return WriteFailure(path_, systemError);
    return {};
}

IniWrite TIniFile::IntegerWrite(std::string_view section, std::string_view key, std::int32_t value)
{
    return {section, key, std::to_string(value)};
}

IniWrite TIniFile::BoolWrite(std::string_view section, std::string_view key, bool value)
{
    return {section, key, value ? "1" : "0"};
}

}  // namespace rmk40
