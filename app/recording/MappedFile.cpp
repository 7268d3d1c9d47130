/*
 * Maps a whole file in one piece and keeps both the open file and the mapping until the last
 * shared owner goes.
 */
#include "app/recording/MappedFile.h"

namespace rmk40 {

std::shared_ptr<const MappedFile> MappedFile::Open(const QString& path)
{
    std::shared_ptr<MappedFile> mapping(new MappedFile);
    mapping->file_.setFileName(path);
    if (!mapping->file_.open(QIODevice::ReadOnly))
        return nullptr;
    const qint64 size = mapping->file_.size();
    // Zero bytes cannot be mapped, so an empty file returns early with nothing to unmap.
    if (size == 0)
        return mapping;
    mapping->mapped_ = mapping->file_.map(0, size);
    if (!mapping->mapped_)
        return nullptr;
    mapping->data_ = reinterpret_cast<const char*>(mapping->mapped_);
    mapping->size_ = size;
    return mapping;
}

MappedFile::~MappedFile()
{
    if (mapped_)
        file_.unmap(mapped_);
}

}  // namespace rmk40
