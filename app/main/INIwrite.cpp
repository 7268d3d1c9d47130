#include "app/main/INIwrite.h"

#include "app/main/DialogFrame.h"

#include "ui_TForm5.h"

#include <QCloseEvent>

namespace rmk40 {

TForm5::TForm5(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TForm5>())
{
    ui_->setupUi(this);
    WithoutCloseBox(*this);
    connect(ui_->Ja, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->Nein, &QPushButton::clicked, this, &QDialog::reject);  // Escape too
}

TForm5::~TForm5() = default;

bool TForm5::AskSave()
{
    ui_->Ja->setFocus();
    return exec() == QDialog::Accepted;
}

void TForm5::closeEvent(QCloseEvent* event)
{
    event->ignore();  // only the two buttons answer
}

}  // namespace rmk40
