#pragma once
// The recording file for the viewer: its bytes mapped, and a sparse index of
// where lines begin (every 32nd line's start), so a year of recording costs
// a few megabytes besides the mapped pages. Lines end at LF; a CR before the
// LF is not part of the line, any other byte stays. A last line without a
// line break counts as a line.

#include "app/recording/MappedFile.h"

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

    // Maps the file as it is now and indexes its lines.
    LoadResult Load(const QString& path);
    // Looks at the file loaded last again; indexes only what was appended
    // since, unless the file was shortened or rewritten.
    RefreshResult Refresh();
    void Clear();

    qsizetype Count() const { return wholeLines_ + (endsOpen_ ? 1 : 0); }
    // The line's text without its line break; empty outside 0..Count()-1.
    std::string_view Line(qsizetype index) const;
    // Where a line begins in the file; Count() gives the end of the file.
    qint64 LineStart(qsizetype index) const;
    qsizetype ByteSize() const { return static_cast<qsizetype>(Bytes().size()); }
    // The bytes that the lines index, kept alive for as long as it is held.
    std::shared_ptr<const MappedFile> Mapping() const { return mapping_; }

private:
    static constexpr qsizetype Stride = 32;

    std::string_view Bytes() const { return mapping_ ? mapping_->Bytes() : std::string_view(); }
    void IndexFromWholeEnd();
    bool Unchanged(const MappedFile& now) const;
    void RememberEnds();

    QString path_;
    std::shared_ptr<const MappedFile> mapping_;
    std::vector<qint64> checkpoints_;  // start of lines 0, Stride, 2 * Stride, ...
    qsizetype wholeLines_ = 0;         // lines ended by LF
    qint64 wholeEnd_ = 0;              // one past the last LF
    bool endsOpen_ = false;
    // Copies of the first bytes and of the last whole line: the mapping
    // itself would show a file rewritten in place as it is now.
    std::string head_, lastWhole_;
};

}  // namespace rmk40
