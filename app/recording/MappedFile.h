#pragma once
// A file's bytes mapped read-only, as they were when it was mapped. Shared by
// the viewer and the chart's background work, so a remap for a grown file
// never pulls the bytes away from a computation still reading them.

#include <QFile>
#include <QString>

#include <memory>
#include <string_view>

namespace rmk40 {

class MappedFile {
public:
    // Nothing when the file cannot be opened or mapped; an empty file gives
    // an empty mapping.
    static std::shared_ptr<const MappedFile> Open(const QString& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view Bytes() const { return {data_, static_cast<std::size_t>(size_)}; }
    qint64 Size() const { return size_; }

private:
    MappedFile() = default;

    QFile file_;
    const char* data_ = "";
    qint64 size_ = 0;
    uchar* mapped_ = nullptr;
};

}  // namespace rmk40
