#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "app/platform/FileResult.h"
#include "app/settings/FileReplace.h"

namespace rmk40 {

// The longest value a read returns; longer values are cut to this length.
inline constexpr std::size_t IniValueMaxLength = 1023;

// One value to write, for a batch of writes.
struct IniWrite {
    std::string_view Section;
    std::string_view Key;
    std::string Value;
};

// The settings-file accessor. It holds the file path and nothing else: it
// opens nothing when created, caches nothing, and every call goes straight to
// the file (see IniDocument for the file format).
//
// Reads never fail: a missing or unreadable file, section or key gives the
// default. A write creates the file, the section or the key as needed and
// replaces an existing value in place; all other lines stay as they were. A
// write replaces the whole file in one step (FileReplace), so the file is
// always either the old or the new one. A write that cannot be done fails
// with "Kann nicht nach <path> schreiben" and the system's reason where it
// gave one ("...: kein Speicherplatz mehr auf dem Datenträger"): among others for an
// existing file without any write permission bit (read-only, also for root),
// one that access(W_OK) refuses, one that cannot be read (it would otherwise
// be replaced by the new key alone), or a path that is no regular file.
class TIniFile {
public:
    explicit TIniFile(std::string path, FileReplaceHooks hooks = {});

    const std::string& FileName() const noexcept { return path_; }

    // The value, at most IniValueMaxLength bytes; defaultValue (cut likewise)
    // when the key is absent.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // The value as a signed 32-bit integer (decimal, "$" or "0x" hexadecimal);
    // defaultValue when absent or not convertible.
    std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const;
    // ReadInteger with 1 or 0 as default; true when the result is not 0.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

    FileResult WriteString(std::string_view section, std::string_view key, std::string_view value) const;
    FileResult WriteInteger(std::string_view section, std::string_view key, std::int32_t value) const;
    FileResult WriteBool(std::string_view section, std::string_view key, bool value) const;
    // The writes in their order, as one replacement of the file: the result
    // is byte for byte that of the single writes one after the other, but a
    // failure or a kill leaves the file wholly old. Fails like WriteString,
    // with nothing written.
    FileResult WriteValues(std::span<const IniWrite> writes) const;
    static IniWrite IntegerWrite(std::string_view section, std::string_view key, std::int32_t value);
    static IniWrite BoolWrite(std::string_view section, std::string_view key, bool value);

private:
    std::string path_;
    FileReplaceHooks hooks_;
};

}  // namespace rmk40
