/*
 * Indexes a recording file that may still be growing and reads single lines from it on demand.
 * Load starts from nothing, while Refresh opens the file again and keeps the index, extends it
 * from wholeEnd_ or has Load rebuild it. IndexFromWholeEnd counts the lines for both and leaves a
 * checkpoint at every 32nd. Line and LineStart go to the checkpoint at or before the wanted line
 * and skip at most 31 lines from there.
 */
#include "app/recording/RecordingLines.h"

#include "app/recording/LineReader.h"

#include <algorithm>
#include <cstring>

namespace rmk40 {

RecordingLines::LoadResult RecordingLines::Load(const QString& path)
{
    Clear();
    path_ = path;
    file_ = ReadOnlyFile::Open(path);
    if (!file_)
        return LoadResult::NotOpened;
    IndexFromWholeEnd();
    return LoadResult::Complete;
}

RecordingLines::RefreshResult RecordingLines::Refresh()
{
    if (path_.isEmpty())
        return RefreshResult::Unchanged;
    std::shared_ptr<const ReadOnlyFile> now = ReadOnlyFile::Open(path_);
    if (!now)
        return RefreshResult::NotOpened;
    // The size is tested first because Unchanged reads the bytes just before wholeEnd_, which a
    // shorter file no longer has.
    if (now->Size() < wholeEnd_ || !Unchanged(*now)) {
        // A copy is needed: Load takes its path by reference, and its Clear() would empty path_
        // before the file is opened.
        const QString path = path_;
        Load(path);
        return RefreshResult::Replaced;
    }
    if (file_ && now->Size() == file_->Size())
        return RefreshResult::Unchanged;
    file_ = std::move(now);
    readIndex_ = -1;  // the last line may have grown
    IndexFromWholeEnd();
    return RefreshResult::Appended;
}

void RecordingLines::Clear()
{
    path_.clear();
    file_.reset();
    checkpoints_ = {};
    wholeLines_ = 0;
    wholeEnd_ = 0;
    endsOpen_ = false;
    head_.clear();
    lastWhole_.clear();
    readIndex_ = -1;
}

namespace {

constexpr std::size_t Remembered = 4096;

}  // namespace

// A cleared or replaced file shows in its first bytes (the first data line
// follows the header) or in the last line seen; comparing them is enough to
// tell it from a grown one.
bool RecordingLines::Unchanged(const ReadOnlyFile& now) const
{
    const auto last = static_cast<qint64>(lastWhole_.size());
    return now.ReadString(0, static_cast<qint64>(head_.size())) == head_
        && now.ReadString(wholeEnd_ - last, last) == lastWhole_;
}

void RecordingLines::RememberEnds()
{
    const qint64 end = wholeEnd_;
    head_ = file_->ReadString(0, std::min<qint64>(end, Remembered));
    const qint64 tailAt = end - std::min<qint64>(end, Remembered);
    const std::string tail = file_->ReadString(tailAt, end - tailAt);
    // The search starts before the tail's own LF: for "a\r\nbc\r\n" it begins at offset 5, finds
    // the LF at 2 and keeps "bc\r\n". Without an earlier LF the whole tail is kept, at most 4096
    // bytes.
    const std::size_t before = tail.size() >= 2 ? tail.rfind('\n', tail.size() - 2) : std::string::npos;
    lastWhole_ = before == std::string::npos ? tail : tail.substr(before + 1);
}

// Reads on from the end of the last whole line, in large pieces: a year of
// recording is indexed in one pass over the file.
void RecordingLines::IndexFromWholeEnd()
{
    if (checkpoints_.empty())
        checkpoints_.push_back(0);
    const qint64 size = file_->Size();
    std::vector<char> buffer(
        static_cast<std::size_t>(std::clamp<qint64>(size - wholeEnd_, 1, LineReader::LargeBuffer)));
    qint64 at = wholeEnd_;
    while (at < size) {
        const qint64 got = file_->Read(at, buffer.data(), std::min(static_cast<qint64>(buffer.size()), size - at));
        if (got <= 0)
            break;  // shortened meanwhile: the next refresh indexes it anew
        const char* data = buffer.data();
        const char* from = data;
        while (const void* hit = std::memchr(from, '\n', static_cast<std::size_t>(data + got - from))) {
            from = static_cast<const char*>(hit) + 1;
            ++wholeLines_;
            wholeEnd_ = at + (from - data);
            if (wholeLines_ % Stride == 0)
                checkpoints_.push_back(wholeEnd_);
        }
        at += got;
    }
    // Bytes after the last LF form an open line. It is not in wholeLines_, and the next pass
    // starts again at wholeEnd_, so it is not counted twice once its LF arrives.
    endsOpen_ = at > wholeEnd_;
    RememberEnds();
}

qint64 RecordingLines::LineStart(qsizetype index) const
{
    if (index <= 0)
        return 0;
    if (index >= Count())
        return ByteSize();
    const qint64 checkpoint = checkpoints_[static_cast<std::size_t>(index / Stride)];
    LineReader reader(*file_, checkpoint, ByteSize(), LineReader::SmallBuffer);
    for (qsizetype skip = index % Stride; skip > 0 && reader.Skip(); --skip) {
    }
    return reader.Position();
}

std::string RecordingLines::Line(qsizetype index, bool* cut) const
{
    if (cut)
        *cut = false;
    // Count() is 0 while no file is open, so this also keeps a null file_ from being dereferenced
    // below.
    if (index < 0 || index >= Count())
        return {};
    if (index != readIndex_) {
        readIndex_ = -1;
        LineReader reader(*file_, checkpoints_[static_cast<std::size_t>(index / Stride)], ByteSize(),
                          LineReader::SmallBuffer);
        for (qsizetype skip = index % Stride; skip > 0; --skip)
            if (!reader.Skip())
                return {};
        std::string_view line;
        if (!reader.Next(line))
            return {};
        // A cut line ends somewhere in its middle, so a CR found there is content and stays.
        if (!reader.Cut() && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        readLine_.assign(line);
        readCut_ = reader.Cut();
        readIndex_ = index;
    }
    if (cut)
        *cut = readCut_;
    return readLine_;
}

}  // namespace rmk40
