/*
 * Cuts one numbered field out of a comma-separated line. CsvField finds the raw text as a view
 * into the caller's line, copies it, blanks quotes and line ends in the copy and trims last, so
 * that blanks put in place of outer quotes go too.
 */
#include "app/recording/RecordingCsv.h"

namespace rmk40 {

std::string_view TrimSpaces(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

namespace {

// The raw text of the n-th field (1-based), or nothing when the line has
// fewer fields.
bool RawField(std::string_view line, int n, std::string_view& field)
{
    // Each comma starts another field, so "a,,b" has an empty field 2, and a line ending in a
    // comma has an empty last field.
    std::size_t begin = 0;
    for (int index = 1;; ++index) {
        const std::size_t comma = line.find(',', begin);
        const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
        if (index == n) {
            field = line.substr(begin, end - begin);
            return true;
        }
        if (comma == std::string_view::npos)
            return false;
        begin = comma + 1;
    }
}

char AsFieldCharacter(char c)
{
    return (c == '"' || c == '\r' || c == '\n') ? ' ' : c;
}

}  // namespace

std::string CsvField(std::string_view line, int n)
{
    std::string_view raw;
    if (n < 1 || !RawField(line, n, raw))
        return {};
    std::string text(raw);
    for (char& c : text)
        c = AsFieldCharacter(c);
    return std::string(TrimSpaces(text));
}

}  // namespace rmk40
