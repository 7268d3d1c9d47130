#include "app/recording/RecordingLines.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <limits>

namespace rmk40 {

namespace {

constexpr qint64 ReadChunk = 16 * 1024 * 1024;

// Reads up to the file's size at opening (a snapshot); stops at a read
// error. Returns the bytes read and whether the read ended without error.
bool ReadSnapshot(QFile& file, QByteArray& bytes)
{
    const qint64 size = file.size();
    bytes = QByteArray(static_cast<qsizetype>(size), Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const qint64 got = file.read(bytes.data() + done, std::min(ReadChunk, size - done));
        if (got < 0) {
            bytes.truncate(static_cast<qsizetype>(done));
            return false;
        }
        if (got == 0)
            break;  // the file shrank meanwhile
        done += got;
    }
    bytes.truncate(static_cast<qsizetype>(done));
    return true;
}

// After a read error only whole lines count as loaded.
void KeepWholeLines(QByteArray& bytes)
{
    const qsizetype lastBreak = bytes.lastIndexOf('\n');
    bytes.truncate(lastBreak + 1);
}

}  // namespace

RecordingLines::LoadResult RecordingLines::Load(const QString& path)
{
    Clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return LoadResult::NotOpened;
    const bool complete = ReadSnapshot(file, bytes_);
    if (!complete)
        KeepWholeLines(bytes_);
    IndexLines();
    return complete ? LoadResult::Complete : LoadResult::Incomplete;
}

void RecordingLines::Clear()
{
    bytes_.clear();
    bytes_.squeeze();
    starts32_ = {};
    starts64_ = {};
    wide_ = false;
}

void RecordingLines::IndexLines()
{
    const char* data = bytes_.constData();
    const auto size = static_cast<std::uint64_t>(bytes_.size());
    wide_ = size > std::numeric_limits<std::uint32_t>::max();
    const bool endsOpen = size > 0 && data[size - 1] != '\n';
    const auto breaks = static_cast<std::size_t>(std::count(data, data + size, '\n'));
    const std::size_t lines = breaks + (endsOpen ? 1 : 0);

    auto fill = [&](auto& starts) {
        starts.reserve(lines + 1);
        starts.push_back(0);
        for (std::uint64_t at = 0; at < size;) {
            const void* hit = std::memchr(data + at, '\n', size - at);
            if (!hit)
                break;
            at = static_cast<std::uint64_t>(static_cast<const char*>(hit) - data) + 1;
            starts.push_back(static_cast<typename std::decay_t<decltype(starts)>::value_type>(at));
        }
        if (endsOpen)
            starts.push_back(static_cast<typename std::decay_t<decltype(starts)>::value_type>(size));
    };
    if (wide_)
        fill(starts64_);
    else
        fill(starts32_);
}

qsizetype RecordingLines::Count() const
{
    const std::size_t entries = wide_ ? starts64_.size() : starts32_.size();
    return entries == 0 ? 0 : static_cast<qsizetype>(entries - 1);
}

std::uint64_t RecordingLines::Start(qsizetype index) const
{
    const auto i = static_cast<std::size_t>(index);
    return wide_ ? starts64_[i] : starts32_[i];
}

std::string_view RecordingLines::Line(qsizetype index) const
{
    if (index < 0 || index >= Count())
        return {};
    const std::uint64_t begin = Start(index);
    std::uint64_t end = Start(index + 1);
    if (end > begin && bytes_[static_cast<qsizetype>(end - 1)] == '\n')
        --end;
    if (end > begin && bytes_[static_cast<qsizetype>(end - 1)] == '\r')
        --end;
    return std::string_view(bytes_.constData() + begin, static_cast<std::size_t>(end - begin));
}

}  // namespace rmk40
