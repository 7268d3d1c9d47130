#pragma once
// A file chooser that answers with a prepared path (or a cancel), records how
// it was asked, and can change the working directory as a real one may.

#include "app/setup/FileChooser.h"

#include <QDir>

namespace rmk40::test {

class FakeFileChooser final : public FileChooser {
public:
    std::optional<QString> ChooseFile(QWidget*, const QString& title, const ChooserFilters& filters) override
    {
        ++calls;
        lastTitle = title;
        lastFilters = filters;
        if (!wanderTo.isEmpty())
            QDir::setCurrent(wanderTo);
        return answer;
    }

    std::optional<QString> ChooseFileToWrite(QWidget* parent, const QString& title,
                                             const ChooserFilters& filters) override
    {
        ++writeCalls;
        return ChooseFile(parent, title, filters);
    }

    std::optional<QString> answer;
    QString wanderTo;    // empty: the working directory stays
    int calls = 0;       // both kinds
    int writeCalls = 0;  // files to write
    QString lastTitle;
    ChooserFilters lastFilters;
};

}  // namespace rmk40::test
