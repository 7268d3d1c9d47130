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
#include "app/settings/SettingsError.h"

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

std::optional<ExistingFile> InspectTarget(const std::string& target)
{
    struct stat status { };
    if (stat(target.c_str(), &status) != 0)
        return errno == ENOENT ? std::optional<ExistingFile>(ExistingFile {}) : std::nullopt;
    if (!S_ISREG(status.st_mode) || !MayBeWritten(target, status))
        return std::nullopt;
    // A file that cannot be read would be replaced by the one new key alone.
    auto content = ReadWholeFile(target);
    if (!content)
        return std::nullopt;
    return ExistingFile {std::move(*content), status.st_mode};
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

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) const
{
    const IniWrite write {section, key, std::string(value)};
    WriteValues({&write, 1});
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) const
{
    const IniWrite write = IntegerWrite(section, key, value);
    WriteValues({&write, 1});
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) const
{
    const IniWrite write = BoolWrite(section, key, value);
    WriteValues({&write, 1});
}

void TIniFile::WriteValues(std::span<const IniWrite> writes) const
{
    const auto target = WriteTarget(path_);
    const auto existing = target ? InspectTarget(*target) : std::nullopt;
    if (!existing)
        throw SettingsError(WriteFailureMessage(path_));
    IniDocument document(existing->Content);
    for (const IniWrite& write : writes)
        document.SetValue(write.Section, write.Key, write.Value);
    if (!ReplaceFileAtomically(*target, document.Content(), existing->Mode, hooks_))
        throw SettingsError(WriteFailureMessage(path_));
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
