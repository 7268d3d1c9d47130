#include "app/recording/RecordingLines.h"

#include <algorithm>
#include <cstring>

namespace rmk40 {

RecordingLines::LoadResult RecordingLines::Load(const QString& path)
{
    Clear();
    path_ = path;
    mapping_ = MappedFile::Open(path);
    if (!mapping_)
        return LoadResult::NotOpened;
    IndexFromWholeEnd();
    return LoadResult::Complete;
}

RecordingLines::RefreshResult RecordingLines::Refresh()
{
    if (path_.isEmpty())
        return RefreshResult::Unchanged;
    std::shared_ptr<const MappedFile> now = MappedFile::Open(path_);
    if (!now)
        return RefreshResult::NotOpened;
    if (now->Size() < wholeEnd_ || !Unchanged(*now)) {
        const QString path = path_;
        Load(path);
        return RefreshResult::Replaced;
    }
    if (mapping_ && now->Size() == mapping_->Size())
        return RefreshResult::Unchanged;
    mapping_ = std::move(now);
    IndexFromWholeEnd();
    return RefreshResult::Appended;
}

void RecordingLines::Clear()
{
    path_.clear();
    mapping_.reset();
    checkpoints_ = {};
    wholeLines_ = 0;
    wholeEnd_ = 0;
    endsOpen_ = false;
    head_.clear();
    lastWhole_.clear();
}

namespace {

constexpr std::size_t Remembered = 4096;

}  // namespace

// A cleared or replaced file shows in its first bytes (the first data line
// follows the header) or in the last line seen; comparing them is enough to
// tell it from a grown one.
bool RecordingLines::Unchanged(const MappedFile& now) const
{
    const std::string_view bytes = now.Bytes();
    const auto end = static_cast<std::size_t>(wholeEnd_);
    return bytes.substr(0, head_.size()) == head_
        && bytes.substr(end - lastWhole_.size(), lastWhole_.size()) == lastWhole_;
}

void RecordingLines::RememberEnds()
{
    const std::string_view bytes = Bytes();
    const auto end = static_cast<std::size_t>(wholeEnd_);
    head_ = std::string(bytes.substr(0, std::min(end, Remembered)));
    const std::size_t before = end >= 2 ? bytes.rfind('\n', end - 2) : std::string_view::npos;
    const std::size_t lastStart = before == std::string_view::npos ? 0 : before + 1;
    const std::size_t from = std::max(lastStart, end - std::min(end, Remembered));
    lastWhole_ = std::string(bytes.substr(from, end - from));
}

void RecordingLines::IndexFromWholeEnd()
{
    if (checkpoints_.empty())
        checkpoints_.push_back(0);
    const std::string_view bytes = Bytes();
    const char* data = bytes.data();
    const auto size = static_cast<qint64>(bytes.size());
    qint64 at = wholeEnd_;
    while (at < size) {
        const void* hit = std::memchr(data + at, '\n', static_cast<std::size_t>(size - at));
        if (!hit)
            break;
        at = static_cast<const char*>(hit) - data + 1;
        ++wholeLines_;
        if (wholeLines_ % Stride == 0)
            checkpoints_.push_back(at);
    }
    wholeEnd_ = at;
    endsOpen_ = at < size;
    RememberEnds();
}

qint64 RecordingLines::LineStart(qsizetype index) const
{
    if (index <= 0)
        return 0;
    if (index >= Count())
        return static_cast<qint64>(Bytes().size());
    const std::string_view bytes = Bytes();
    qint64 at = checkpoints_[static_cast<std::size_t>(index / Stride)];
    for (qsizetype skip = index % Stride; skip > 0; --skip)
        at = static_cast<qint64>(bytes.find('\n', static_cast<std::size_t>(at))) + 1;
    return at;
}

std::string_view RecordingLines::Line(qsizetype index) const
{
    if (index < 0 || index >= Count())
        return {};
    const std::string_view bytes = Bytes();
    const auto begin = static_cast<std::size_t>(LineStart(index));
    std::size_t end = bytes.find('\n', begin);
    if (end == std::string_view::npos)
        end = bytes.size();
    if (end > begin && bytes[end - 1] == '\r')
        --end;
    return bytes.substr(begin, end - begin);
}

}  // namespace rmk40
