#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rmk40 {

// The text of a profile file as lines, for looking up and replacing values
// while keeping every other byte of the file.
//
// Reading rules: a line whose first non-blank character is "[" opens a
// section (name up to "]", blanks around it ignored); a line whose first
// non-blank character is ";" is a comment; any other line holding "=" is a
// key line (key and value with surrounding blanks and tabs removed). Other
// lines, and lines before the first section, belong to no key. Section and key
// names are compared without regard to letter case (Windows-1252 letters
// included). When a section or key occurs twice, the first one counts. Values
// are taken as they stand: quotes are not removed, so a quoted command line
// survives unchanged.
//
// Lines end in CR LF or LF; each line keeps its own ending. Lines that are
// added get the ending of the file's first line (CR LF for a file without any).
class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(std::string_view content);

    std::optional<std::string> Value(std::string_view section, std::string_view key) const;

    // Replaces the value of an existing key in place (the key's spelling and
    // everything before the value stay); otherwise adds "key=value" after the
    // section's last key line, or a new section with the key at the end of the
    // file. Section, key and value are cut at a line break or NUL, so that
    // a write can never add lines of its own.
    void SetValue(std::string_view section, std::string_view key, std::string_view value);

    std::string Content() const;

private:
    struct Line {
        std::string Text;    // without its line ending
        std::string Ending;  // "\r\n", "\n" or "" for a last line without ending
    };

    std::optional<std::size_t> FindSection(std::string_view section) const;
    std::size_t SectionEnd(std::size_t header) const;
    std::optional<std::size_t> FindKey(std::size_t header, std::string_view key) const;
    void InsertLine(std::size_t index, std::string text);

    std::vector<Line> lines_;
    std::string newLine_ = "\r\n";
};

}  // namespace rmk40
