#pragma once
// A file opened for reading, with its size when it was opened. Its bytes are
// read with pread into the caller's buffers, never through a mapping: when
// another program shortens the file (a rewrite, a truncate) while the viewer
// reads it, a mapped page beyond the new end would end the program with
// SIGBUS, and no check of the size before a read closes that race. A read
// that meets the new end just comes back short; the viewer then indexes the
// file anew. The cost is one copy from the page cache (about a quarter more
// time than scanning mapped pages); a SIGBUS guard would avoid it only with a
// process-wide signal handler and jumps out of C++ frames.
//
// Shared by the viewer and the chart's background work: the descriptor stays
// open for as long as a computation still reads it.

#include <QString>

#include <memory>
#include <string>

namespace rmk40 {

class ReadOnlyFile {
public:
    // Nothing when the file cannot be opened.
    static std::shared_ptr<const ReadOnlyFile> Open(const QString& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // The size when opened: reads stop there, also when the file grew since.
    qint64 Size() const { return size_; }
    // Reads up to length bytes at offset; fewer at the end of Size(), or
    // where the file ends now when it was shortened since, or on a read error.
    qint64 Read(qint64 offset, char* into, qint64 length) const;
    std::string ReadString(qint64 offset, qint64 length) const;

private:
    ReadOnlyFile() = default;

    int fd_ = -1;
    qint64 size_ = 0;
};

}  // namespace rmk40
