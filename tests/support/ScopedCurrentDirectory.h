#pragma once
// A fresh temporary directory made the current one for a test's duration:
// the suites' TemporaryFolder and CurrentDirectoryScope.

#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QString>

namespace rmk40::test {

class ScopedCurrentDirectory {
public:
    bool IsValid() const { return QDir::currentPath() == QDir(Path()).canonicalPath(); }
    QString Path() const { return folder_.Path(); }
    QString FilePath(const QString& name) const { return folder_.FilePath(name); }

private:
    TemporaryFolder folder_;
    CurrentDirectoryScope current_ {folder_.Path().toStdString()};
};

}  // namespace rmk40::test
