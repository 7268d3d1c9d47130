/*
 * Walks a byte range line by line through one buffer, in which the bytes from from_ to filled_ are
 * read but not yet given out. Next and Skip look for an LF there and call ReadOn when none is
 * left. Next, Skip and Position first finish a cut line, so that they go on at a real line start.
 */
#include "app/recording/LineReader.h"

#include <algorithm>
#include <cstring>

namespace rmk40 {

// No larger than the range (100 bytes take a 100-byte buffer), yet at least 1 byte, since Grow
// could not double 0.
LineReader::LineReader(const ReadOnlyFile& file, qint64 begin, qint64 end, qint64 bufferSize)
    : file_(file),
      end_(std::min(end, file.Size())),
      longest_(static_cast<std::size_t>(std::max(bufferSize, LongestLine))),
      buffer_(static_cast<std::size_t>(std::clamp<qint64>(end_ - begin, 1, std::max<qint64>(bufferSize, 1)))),
      bufferAt_(begin)
{
}

bool LineReader::ReadOn()
{
    if (exhausted_)
        return false;
    // Moving the begun line to the front makes room behind it, but invalidates a line given out
    // before.
    std::memmove(buffer_.data(), buffer_.data() + from_, filled_ - from_);
    bufferAt_ += static_cast<qint64>(from_);
    filled_ -= from_;
    from_ = 0;
    const qint64 at = bufferAt_ + static_cast<qint64>(filled_);
    const qint64 wanted = std::min(static_cast<qint64>(buffer_.size() - filled_), end_ - at);
    const qint64 got = wanted > 0 ? file_.Read(at, buffer_.data() + filled_, wanted) : 0;
    filled_ += static_cast<std::size_t>(got);
    if (got < wanted || at + got >= end_)
        exhausted_ = true;
    return got > 0;
}

void LineReader::Grow()
{
    buffer_.resize(std::min(buffer_.size() * 2, longest_));
}

void LineReader::PassOverLine()
{
    for (;;) {
        const char* data = buffer_.data();
        if (const void* hit = std::memchr(data + from_, '\n', filled_ - from_)) {
            from_ = static_cast<std::size_t>(static_cast<const char*>(hit) - data) + 1;
            return;
        }
        // A long line is passed over in large reads.
        if (filled_ == buffer_.size() && buffer_.size() < longest_)
            Grow();
        // Dropping the searched bytes leaves ReadOn the whole buffer to fill.
        from_ = filled_;
        if (!ReadOn())
            return;
    }
}

void LineReader::FinishCutLine()
{
    if (restOfCutLine_)
        PassOverLine();
    restOfCutLine_ = false;
}

bool LineReader::Next(std::string_view& line)
{
    FinishCutLine();
    cut_ = false;
    for (;;) {
        const char* data = buffer_.data();
        if (const void* hit = std::memchr(data + from_, '\n', filled_ - from_)) {
            const auto lineEnd = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
            line = std::string_view(data + from_, lineEnd - from_);
            from_ = lineEnd + 1;
            return true;
        }
        // ReadOn finds no room in a full buffer and would return false, which reads as the end of
        // the lines; so the buffer grows or the line is cut first.
        if (from_ == 0 && filled_ == buffer_.size() && !exhausted_) {
            if (buffer_.size() >= longest_) {
                line = std::string_view(data, filled_);
                from_ = filled_;
                cut_ = restOfCutLine_ = true;
                return true;
            }
            Grow();
        }
        if (!ReadOn()) {
            // Bytes left without an LF are the last line: "a\nb" gives a and b, "a\n" only a.
            if (from_ == filled_)
                return false;
            line = std::string_view(buffer_.data() + from_, filled_ - from_);
            from_ = filled_;
            return true;
        }
    }
}

bool LineReader::Skip()
{
    FinishCutLine();
    cut_ = false;
    if (from_ == filled_ && !ReadOn())
        return false;
    PassOverLine();
    return true;
}

qint64 LineReader::Position()
{
    FinishCutLine();
    return bufferAt_ + static_cast<qint64>(from_);
}

qint64 NextLineStart(const ReadOnlyFile& file, qint64 at, qint64 end)
{
    // Here the range may begin inside a line: for "ab\ncd" and at 1, Skip passes the LF and
    // Position gives 3.
    LineReader reader(file, at, end, LineReader::SmallBuffer);
    reader.Skip();
    return reader.Position();
}

}  // namespace rmk40
