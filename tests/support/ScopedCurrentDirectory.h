#pragma once
// A fresh temporary directory made the current one for a test's duration:
// the suites' TemporaryDirectory and CurrentDirectoryScope, seen with Qt's
// strings.

#include "tests/support/TestFiles.h"

#include <QDir>
#include <QString>

namespace rmk40::test {

class ScopedCurrentDirectory {
public:
    bool IsValid() const { return QDir::currentPath() == QDir(Path()).canonicalPath(); }
    QString Path() const { return QString::fromStdString(directory_.Path().string()); }
    QString FilePath(const QString& name) const { return QString::fromStdString(directory_.File(name.toStdString())); }

private:
    TemporaryDirectory directory_;
    CurrentDirectoryScope current_ {directory_.Path()};
};

}  // namespace rmk40::test
