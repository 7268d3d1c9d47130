#pragma once
// Keeps the process's working directory across a scope. The settings file,
// the event log and the recording file are opened through it, and a file
// chooser may change it.

#include <QDir>
#include <QString>

namespace rmk40 {

class WorkingDirectoryKeeper {
public:
    WorkingDirectoryKeeper() : remembered_(QDir::currentPath()) { }
    ~WorkingDirectoryKeeper() { QDir::setCurrent(remembered_); }
    WorkingDirectoryKeeper(const WorkingDirectoryKeeper&) = delete;
    WorkingDirectoryKeeper& operator=(const WorkingDirectoryKeeper&) = delete;

private:
    QString remembered_;
};

}  // namespace rmk40
