#pragma once
// The file chooser on Qt's own open-file dialog (not the desktop's, which
// cannot hide files by their execute bit).

#include "app/setup/FileChooser.h"

namespace rmk40 {

class QtFileChooser final : public FileChooser {
public:
    std::optional<QString> ChooseFile(QWidget* parent, const QString& title, const ChooserFilters& filters) override;
    std::optional<QString> ChooseFileToWrite(QWidget* parent, const QString& title,
                                             const ChooserFilters& filters) override;
};

}  // namespace rmk40
