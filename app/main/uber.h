#pragma once
// The about box "...Über".

#include "app/platform/ButtonsOnlyDialog.h"

#include <memory>

namespace Ui {
class Tueber;
}  // namespace Ui

namespace rmk40 {

class Tueber : public ButtonsOnlyDialog {
    Q_OBJECT

public:
    explicit Tueber(QWidget* parent = nullptr);
    ~Tueber() override;

    void ShowAbout();

protected:
    void reject() override;

private:
    std::unique_ptr<Ui::Tueber> ui_;
};

}  // namespace rmk40
