/*
 * Builds one comma-separated line in a single string and marks where its values start, so they can
 * be tested alone.
 */
#include "app/recording/RecordingLine.h"

namespace rmk40 {

RecordingLine::RecordingLine(std::string_view date, std::string_view time)
{
    text_.reserve(date.size() + time.size() + 64);
    text_ += '"';
    text_ += date;
    text_ += "\",\"";
    text_ += time;
    text_ += "\",";
    // Taken after the comma that closes the time, so the quoted texts before it are not mistaken
    // for a value.
    valueAreaStart_ = text_.size();
}

void RecordingLine::AppendColumn(std::optional<std::int32_t> value)
{
    if (value)
        text_ += std::to_string(*value);
    text_ += ',';
}

bool RecordingLine::HasValue() const
{
    std::string_view area = std::string_view(text_).substr(valueAreaStart_);
    if (!area.empty() && area.back() == ',')
        area.remove_suffix(1);
    return area.find_first_not_of(',') != std::string_view::npos;
}

}  // namespace rmk40
