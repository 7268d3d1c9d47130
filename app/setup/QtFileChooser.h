#pragma once
// The file chooser on Qt's open-file dialog.

#include "app/setup/FileChooser.h"

namespace rmk40 {

class QtFileChooser final : public FileChooser {
public:
    std::optional<QString> ChooseFile(QWidget* parent, const QString& title, const QStringList& nameFilters) override;
};

}  // namespace rmk40
