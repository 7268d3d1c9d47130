#pragma once
// A fresh temporary directory made the current one for a test's duration.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace rmk40::test {

class ScopedCurrentDirectory {
public:
    ScopedCurrentDirectory() : previous_(QDir::currentPath()) { QDir::setCurrent(directory_.path()); }
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;
    ~ScopedCurrentDirectory() { QDir::setCurrent(previous_); }

    bool IsValid() const
    {
        return directory_.isValid() && QDir::currentPath() == QDir(directory_.path()).canonicalPath();
    }
    QString Path() const { return directory_.path(); }
    QString FilePath(const QString& name) const { return directory_.filePath(name); }

private:
    QString previous_;
    QTemporaryDir directory_;
};

}  // namespace rmk40::test
