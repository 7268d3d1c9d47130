#pragma once
// A snapshot of the recording file for the viewer: the file's bytes in one
// block and where each line begins. Lines end at LF; a CR before the LF is
// not part of the line. Offsets take 4 bytes each below 4 GiB.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

namespace rmk40 {

class RecordingLines {
public:
    enum class LoadResult { NotOpened, Incomplete, Complete };

    // Reads the whole file as it is at the moment of opening. A read error
    // keeps the whole lines read before it (Incomplete).
    LoadResult Load(const QString& path);
    void Clear();

    qsizetype Count() const;
    // The line's text without its line break; empty outside 0..Count()-1.
    std::string_view Line(qsizetype index) const;
    qsizetype ByteSize() const { return bytes_.size(); }

private:
    void IndexLines();
    std::uint64_t Start(qsizetype index) const;

    QByteArray bytes_;
    // Start of every line, then one past the end of the last one.
    std::vector<std::uint32_t> starts32_;
    std::vector<std::uint64_t> starts64_;
    bool wide_ = false;
};

}  // namespace rmk40
