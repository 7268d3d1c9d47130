#pragma once
// The suites' TemporaryDirectory seen with Qt's strings, for the tests that
// name their files as Qt does.

#include "tests/support/TestFiles.h"

#include <QDir>
#include <QString>

namespace rmk40::test {

class TemporaryFolder {
public:
    QString Path() const { return QString::fromStdString(directory_.Path().string()); }
    QString FilePath(const QString& name) const { return QDir(Path()).filePath(name); }
    // A folder of that name in it, made on first use (a name with blanks, say).
    QString SubFolder(const QString& name) const
    {
        QDir(Path()).mkpath(name);
        return FilePath(name);
    }

private:
    TemporaryDirectory directory_;
};

}  // namespace rmk40::test
