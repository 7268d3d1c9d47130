#pragma once
// One data line of the recording file: the quoted date and time, then one
// column per recorded channel, each a value or nothing and a comma. The line
// keeps where its value area begins, so the "has a value" test does not
// depend on the length of the date and time texts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rmk40 {

class RecordingLine {
public:
    // The date and time texts as Windows-1252 bytes.
    RecordingLine(std::string_view date, std::string_view time);

    // A value (decimal, minus sign when negative) or nothing, then a comma.
    void AppendColumn(std::optional<std::int32_t> value);

    // The line holds a value: its value area, up to but not including the
    // last comma, has a character other than a comma.
    bool HasValue() const;

    std::size_t ValueAreaStart() const { return valueAreaStart_; }
    // The line without its line break.
    const std::string& Text() const { return text_; }

private:
    std::string text_;
    std::size_t valueAreaStart_ = 0;
};

}  // namespace rmk40
