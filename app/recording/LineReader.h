#pragma once
// Reads the lines of a byte range of a file one after the other, through a
// buffer of its own. Lines end at LF; the LF is not part of the line, a CR
// before it is. A line longer than the buffer gives its first bytes; the
// rest is passed over up to its LF. A file shortened since it was opened ends the
// lines where it ends now.

#include "app/recording/ReadOnlyFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace rmk40 {

class LineReader {
public:
    static constexpr qint64 LargeBuffer = 256 * 1024;
    static constexpr qint64 SmallBuffer = 4096;

    // The range [begin, end) must begin at a line start.
    LineReader(const ReadOnlyFile& file, qint64 begin, qint64 end, qint64 bufferSize = LargeBuffer);

    // The next line, valid until the next call; false after the last.
    bool Next(std::string_view& line);
    // Where the line after the one last given begins.
    qint64 Position() const { return bufferAt_ + static_cast<qint64>(from_); }

private:
    // Keeps the begun line and reads on; false when nothing more came.
    bool ReadOn();
    // Reads on up to the next LF, which it passes.
    void PassOverLine();

    const ReadOnlyFile& file_;
    qint64 end_;
    std::vector<char> buffer_;
    qint64 bufferAt_;  // the file offset of buffer_[0]
    std::size_t from_ = 0, filled_ = 0;
    bool exhausted_ = false;
    std::string longLine_;  // the first bytes of a line too long for the buffer
};

// Where the line after the one that holds the byte at `at` begins; end when
// no LF follows before it.
qint64 NextLineStart(const ReadOnlyFile& file, qint64 at, qint64 end);

}  // namespace rmk40
