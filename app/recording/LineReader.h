#pragma once
// Reads the lines of a byte range of a file one after the other, through a
// buffer of its own. Lines end at LF; the LF is not part of the line, a CR
// before it is. The buffer grows to hold a long line whole, up to
// LongestLine (or the larger buffer asked for): a recording line has some
// dozen bytes, so a longer one is a damaged file (a file without line
// breaks, say), and it gives its first bytes, marked as cut, instead of the
// whole file in memory and in a table cell that would take seconds to draw. A
// file shortened since it was opened ends the lines where it ends now.

#include "app/recording/ReadOnlyFile.h"

#include <string_view>
#include <vector>

namespace rmk40 {

class LineReader {
public:
    static constexpr qint64 LargeBuffer = 256 * 1024;
    static constexpr qint64 SmallBuffer = 4096;
    static constexpr qint64 LongestLine = 64 * 1024;

    // The range [begin, end) must begin at a line start; bufferSize is where
    // the buffer starts, it grows for a longer line.
    LineReader(const ReadOnlyFile& file, qint64 begin, qint64 end, qint64 bufferSize = LargeBuffer);

    // The next line, valid until the next call; false after the last.
    bool Next(std::string_view& line);
    // Whether the line Next gave last was longer than LongestLine and gave
    // only its first bytes.
    bool Cut() const { return cut_; }
    // Passes over the next line without keeping it, whatever its length;
    // false after the last.
    bool Skip();
    // Where the line after the one last given begins.
    qint64 Position();

private:
    // Keeps the begun line and reads on; false when nothing more came.
    bool ReadOn();
    // Doubles the buffer, up to longest_.
    void Grow();
    // Reads on up to the next LF, which it passes.
    void PassOverLine();
    // The rest of a cut line is passed over only when the reader goes on,
    // so that the cut line's bytes stay valid until then and a last line
    // of a huge file is not read to its end for nothing.
    void FinishCutLine();

    const ReadOnlyFile& file_;
    qint64 end_;
    std::size_t longest_;  // the buffer's largest size
    std::vector<char> buffer_;
    qint64 bufferAt_;  // the file offset of buffer_[0]
    std::size_t from_ = 0, filled_ = 0;
    bool exhausted_ = false;
    bool cut_ = false;
    bool restOfCutLine_ = false;
};

// Where the line after the one that holds the byte at `at` begins; end when
// no LF follows before it.
qint64 NextLineStart(const ReadOnlyFile& file, qint64 at, qint64 end);

}  // namespace rmk40
