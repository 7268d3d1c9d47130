#pragma once
// The save prompt "RMK40.INI": "geänderte Einstellungen speichern ?" with
// "&Ja" (Enter) and "&Nein" (Escape); it has no close box.

#include "app/platform/ButtonsOnlyDialog.h"

#include <memory>

namespace Ui {
class TForm5;
}  // namespace Ui

namespace rmk40 {

class TForm5 : public ButtonsOnlyDialog {
    Q_OBJECT

public:
    explicit TForm5(QWidget* parent = nullptr);
    ~TForm5() override;

    // True only when the answer is "&Ja".
    bool AskSave();

private:
    std::unique_ptr<Ui::TForm5> ui_;
};

}  // namespace rmk40
