/*
 * Asks a yes-or-no question modally, with the two buttons wired to accept and reject and the
 * dialog's result returned as a bool.
 */
#include "app/main/INIwrite.h"

#include "ui_TForm5.h"

namespace rmk40 {

TForm5::TForm5(QWidget* parent) : ButtonsOnlyDialog(parent), ui_(std::make_unique<Ui::TForm5>())
{
    ui_->setupUi(this);
    setFixedSize(size());
    connect(ui_->Ja, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->Nein, &QPushButton::clicked, this, &QDialog::reject);  // Escape too
}

TForm5::~TForm5() = default;

bool TForm5::AskSave()
{
    // Set on each call, since a reused dialog could keep the focus on the last answer.
    ui_->Ja->setFocus();
    return exec() == QDialog::Accepted;
}

}  // namespace rmk40
