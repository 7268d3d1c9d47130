#pragma once
// Lets the operator pick one existing file. The alarm-reactions dialog uses
// it for its browse buttons; QtFileChooser is the real one, tests give their own.

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace rmk40 {

class FileChooser {
public:
    virtual ~FileChooser() = default;

    // Runs the chooser modally over parent with the given title (empty: the
    // platform's default title) and name filters in Qt's form ("Text (*.txt)"),
    // the first one selected, and an empty file name. Returns the full path of
    // the chosen file, or nothing when the operator cancelled.
    virtual std::optional<QString> ChooseFile(QWidget* parent, const QString& title, const QStringList& nameFilters)
        = 0;
};

}  // namespace rmk40
