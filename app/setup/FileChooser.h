#pragma once
// Lets the operator pick one existing file, or name a file to write. The
// alarm-reactions dialog uses it for its browse buttons; QtFileChooser is the
// real one, tests give their own.

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace rmk40 {

// The filters a chooser offers, in Qt's form ("Text (*.txt)").
struct ChooserFilters {
    QStringList nameFilters;
    // The entry selected when the chooser opens; empty: the first.
    QString selected;
    // The entry that lists, besides folders, only files with the execute bit;
    // empty: no such entry.
    QString executablesOnly;

    bool operator==(const ChooserFilters&) const = default;
};

class FileChooser {
public:
    virtual ~FileChooser() = default;

    // Runs the chooser modally over parent with the given title (empty: the
    // platform's default title), the filters and an empty file name. Returns
    // the full path of the chosen file, or nothing when the operator cancelled.
    virtual std::optional<QString> ChooseFile(QWidget* parent, const QString& title, const ChooserFilters& filters) = 0;
    // The same for a file to append to: an existing one or a new name.
    virtual std::optional<QString> ChooseFileToWrite(QWidget* parent, const QString& title,
                                                     const ChooserFilters& filters)
        = 0;
};

}  // namespace rmk40
