// libFuzzer target: the recording file as the viewer reads it. The lines the
// index gives must be the file's lines (split at LF, a CR before it taken
// off), the line reader must give the same through its smallest buffer, and
// every line goes through the viewer's field splitting (a field without
// quotes, line breaks and blanks around it) and the chart's reading of a
// sample.

#include "FuzzCheck.h"
#include "MemoryFile.h"

#include "app/recording/LineReader.h"
#include "app/recording/RecordingCsv.h"
#include "app/recording/RecordingLines.h"
#include "app/recording/RecordingSample.h"

#include <string>
#include <string_view>
#include <vector>

using namespace rmk40;

namespace {

// The lines by the file's rules, to hold the readers to.
std::vector<std::string_view> ExpectedLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

std::string_view WithoutCr(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> expected = ExpectedLines(text);
    const fuzz::MemoryFile file(data, size);

    RecordingLines lines;
    fuzz::Check(lines.Load(QString::fromStdString(file.Path())) == RecordingLines::LoadResult::Complete,
                "the file loads");
    fuzz::Check(lines.Count() == static_cast<qsizetype>(expected.size()), "the index counts the file's lines");
    for (qsizetype i = 0; i < lines.Count(); ++i) {
        bool cut = false;
        const std::string line = lines.Line(i, &cut);
        fuzz::Check(!cut && line == WithoutCr(expected[i]), "the index gives the file's line", line);
        for (int n = 0; n <= 7; ++n) {
            const std::string field = CsvField(line, n);
            fuzz::Check(field.find_first_of("\"\r\n") == std::string::npos && field == TrimSpaces(field),
                        "a field without quotes, line breaks and the blanks around it", field);
        }
        if (const auto sample = ParseRecordingSample(line))
            fuzz::Check(ParseRecordingTime(line) == sample->seconds, "a sample's time is the line's", line);
    }

    LineReader reader(*lines.File(), 0, lines.ByteSize(), 1);
    std::string_view line;
    for (const std::string_view want : expected)
        fuzz::Check(reader.Next(line) && line == want && !reader.Cut(), "the reader gives the file's line", line);
    fuzz::Check(!reader.Next(line), "the reader ends with the file", line);
    return 0;
}
