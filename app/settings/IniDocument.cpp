/*
 * Holds a profile text as lines with their endings, so that joining them returns the same bytes
 * wherever nothing was set. No parsed form is kept: each lookup classifies the lines anew through
 * SectionNameOf and KeyLineOf, and an edit therefore has no index to update. Value and SetValue
 * both go from FindSection to FindKey and so agree on which of several equal names counts. Lines
 * are passed around as positions in lines_, which hold only until the next insertion.
 */
#include "app/settings/IniDocument.h"

#include <algorithm>

namespace rmk40 {
namespace {

constexpr std::string_view Blanks = " \t";

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(Blanks);
    return text.substr(first, last - first + 1);
}

std::string_view FirstLineOf(std::string_view text)
{
    // The explicit length 3 keeps the NUL in the set; a plain literal would end before it. Text
    // without any of the three is returned whole.
    return text.substr(0, text.find_first_of(std::string_view("\r\n\0", 3)));
}

// Case folding of Windows-1252: ASCII letters, the accented letters
// 0xC0..0xDE (without 0xD7) and the four pairs of the 0x80..0x9F range.
unsigned char FoldCase(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + ('a' - 'A'));
    // Upper and lower case lie 0x20 apart here: 0xC4 becomes 0xE4.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 0x20);
    // These pairs have no common distance and are listed one by one.
    switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
    }
}

bool SameName(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        return FoldCase(static_cast<unsigned char>(x)) == FoldCase(static_cast<unsigned char>(y));
    });
}

std::optional<std::string_view> SectionNameOf(std::string_view line)
{
    const std::string_view text = Trimmed(line);
    if (text.empty() || text.front() != '[')
        return std::nullopt;
    const std::string_view inside = text.substr(1);
    // Without a "]" the rest of the line is the name: "[ A ] x" and "[A" both give "A".
    return Trimmed(inside.substr(0, inside.find(']')));
}

// Key and Value are views into the line passed to KeyLineOf and become invalid when that line's
// text changes.
struct KeyLine {
    std::string_view Key;
    std::string_view Value;
    std::size_t ValueStart;  // where the value (after blanks following "=") begins
};

std::optional<KeyLine> KeyLineOf(std::string_view line)
{
    const std::string_view text = Trimmed(line);
    if (text.empty() || text.front() == ';' || text.front() == '[')
        return std::nullopt;
    // The first "=" separates, so "a=b=c" has the key "a" and the value "b=c".
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    const std::size_t afterBlanks = line.find_first_not_of(Blanks, equals + 1);
    // For "key=" or "key=  " the start is the end of the line, so a new value is appended there.
    // The position counts in the untrimmed line because SetValue replaces in that one.
    const std::size_t valueStart = afterBlanks == std::string_view::npos ? line.size() : afterBlanks;
    return KeyLine {Trimmed(line.substr(0, equals)), Trimmed(line.substr(equals + 1)), valueStart};
}

}  // namespace

IniDocument::IniDocument(std::string_view content)
{
    bool endingSeen = false;
    while (!content.empty()) {
        const std::size_t lineFeed = content.find('\n');
        Line line;
        if (lineFeed == std::string_view::npos) {
            // Text after the last line feed keeps an empty Ending, so Content() adds none.
            line.Text = std::string(content);
            content = {};
        } else {
            // Only a CR directly before the LF belongs to the ending; any other CR stays in the
            // text.
            const bool crlf = lineFeed > 0 && content[lineFeed - 1] == '\r';
            line.Text = std::string(content.substr(0, crlf ? lineFeed - 1 : lineFeed));
            line.Ending = crlf ? "\r\n" : "\n";
            content.remove_prefix(lineFeed + 1);
            // Only the first ending found sets newLine_, even when later lines differ.
            if (!endingSeen)
                newLine_ = line.Ending;
            endingSeen = true;
        }
        lines_.push_back(std::move(line));
    }
}

std::optional<std::string> IniDocument::Value(std::string_view section, std::string_view key) const
{
    const auto header = FindSection(section);
    if (!header)
        return std::nullopt;
    const auto keyLine = FindKey(*header, key);
    if (!keyLine)
        return std::nullopt;
    // The dereference holds because FindKey returns only lines that KeyLineOf accepts. The value
    // is copied out, so it outlives later edits.
    return std::string(KeyLineOf(lines_[*keyLine].Text)->Value);
}

void IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value)
{
    section = FirstLineOf(section);
    key = FirstLineOf(key);
    value = FirstLineOf(value);
    const std::string newKeyLine = std::string(key) + "=" + std::string(value);

    const auto header = FindSection(section);
    if (!header) {
        // The size is read anew for each insertion, so the key line lands below its header.
        InsertLine(lines_.size(), "[" + std::string(section) + "]");
        InsertLine(lines_.size(), newKeyLine);
        return;
    }
    if (const auto existing = FindKey(*header, key)) {
        std::string& text = lines_[*existing].Text;
        // Replaces up to the end of the line, trailing blanks included: " Key = old " set to "new"
        // becomes " Key = new". The line ending is stored apart and stays.
        text.replace(KeyLineOf(text)->ValueStart, std::string::npos, value);
        return;
    }
    // Starting at the header puts the key directly below it when the section has none. Blank lines
    // and comments after the last key stay behind the new line.
    std::size_t lastKeyLine = *header;
    for (std::size_t i = *header + 1; i < SectionEnd(*header); ++i) {
        if (KeyLineOf(lines_[i].Text))
            lastKeyLine = i;
    }
    InsertLine(lastKeyLine + 1, newKeyLine);
}

std::string IniDocument::Content() const
{
    std::string content;
    for (const Line& line : lines_)
        content += line.Text + line.Ending;
    return content;
}

std::optional<std::size_t> IniDocument::FindSection(std::string_view section) const
{
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto name = SectionNameOf(lines_[i].Text);
        if (name && SameName(*name, section))
            return i;
    }
    return std::nullopt;
}

// One past the section's last line: the next header's position, or the number of lines for the
// last section.
std::size_t IniDocument::SectionEnd(std::size_t header) const
{
    std::size_t i = header + 1;
    while (i < lines_.size() && !SectionNameOf(lines_[i].Text))
        ++i;
    return i;
}

std::optional<std::size_t> IniDocument::FindKey(std::size_t header, std::string_view key) const
{
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const auto keyLine = KeyLineOf(lines_[i].Text);
        if (keyLine && SameName(keyLine->Key, key))
            return i;
    }
    return std::nullopt;
}

// Inserts a line before index; a line without ending in front of it gets one.
void IniDocument::InsertLine(std::size_t index, std::string text)
{
    // Without this, adding to a file that ends in "a=1" would join the new line onto it. It must
    // happen before the insertion shifts the positions.
    if (index > 0 && lines_[index - 1].Ending.empty())
        lines_[index - 1].Ending = newLine_;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index), Line {std::move(text), newLine_});
}

}  // namespace rmk40
