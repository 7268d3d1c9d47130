#pragma once
// The recording file for the viewer: the file held open, and a sparse index
// of where lines begin (every 32nd line's start), so a year of recording
// costs a few megabytes; the lines are read from the file when asked for. Lines end at LF; a CR before the
// LF is not part of the line, any other byte stays. A last line without a
// line break counts as a line.

#include "app/recording/ReadOnlyFile.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rmk40 {

class RecordingLines {
public:
    enum class LoadResult { NotOpened, Complete };
    enum class RefreshResult {
        Unchanged,
        Appended,  // only new lines, or a longer last line
        Replaced,  // shortened or rewritten: indexed anew from the start
        NotOpened  // the file is gone for now: the lines stay as they were
    };

    // Opens the file as it is now and indexes its lines.
    LoadResult Load(const QString& path);
    // Looks at the file loaded last again; indexes only what was appended
    // since, unless the file was shortened or rewritten.
    RefreshResult Refresh();
    void Clear();

    qsizetype Count() const { return wholeLines_ + (endsOpen_ ? 1 : 0); }
    // The line's text without its line break; empty outside 0..Count()-1,
    // and what is left of it when the file was shortened since. A line is
    // given whole up to LineReader::LongestLine bytes; of a longer one (a
    // damaged file) its first bytes, and *cut says so.
    std::string Line(qsizetype index, bool* cut = nullptr) const;
    // Where a line begins in the file; Count() gives the end of the file.
    qint64 LineStart(qsizetype index) const;
    qsizetype ByteSize() const { return file_ ? static_cast<qsizetype>(file_->Size()) : 0; }
    // The file that the lines index, kept open for as long as it is held.
    std::shared_ptr<const ReadOnlyFile> File() const { return file_; }

private:
    static constexpr qsizetype Stride = 32;

    void IndexFromWholeEnd();
    bool Unchanged(const ReadOnlyFile& now) const;
    void RememberEnds();

    QString path_;
    std::shared_ptr<const ReadOnlyFile> file_;
    std::vector<qint64> checkpoints_;  // start of lines 0, Stride, 2 * Stride, ...
    qsizetype wholeLines_ = 0;         // lines ended by LF
    qint64 wholeEnd_ = 0;              // one past the last LF
    bool endsOpen_ = false;
    // Copies of the first bytes and of the last whole line, to tell a file
    // rewritten in place from a grown one.
    std::string head_, lastWhole_;
    // The line read last: a grid row asks for its line once per cell.
    mutable qsizetype readIndex_ = -1;
    mutable std::string readLine_;
    mutable bool readCut_ = false;
};

}  // namespace rmk40
