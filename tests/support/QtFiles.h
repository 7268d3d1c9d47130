#pragma once
// Whole-file reads and writes for the tests that name their files with Qt's
// strings (TestFiles.h has the same for the others).

#include <QByteArray>
#include <QFile>
#include <QString>

namespace rmk40::test {

// The file's bytes; empty also when it cannot be read.
inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace rmk40::test
