/*
 * Sets up the about box from its form and lets both the OK button and reject end in accept.
 */
#include "app/main/uber.h"

#include "app/main/BoardArt.h"

#include "ui_Tueber.h"

namespace rmk40 {

Tueber::Tueber(QWidget* parent) : ButtonsOnlyDialog(parent), ui_(std::make_unique<Ui::Tueber>())
{
    ui_->setupUi(this);
    // Must follow setupUi, which gives the dialog the size that is fixed here.
    setFixedSize(size());
    ui_->Image1->setPixmap(BoardArt::DeviceIcon(64));
    connect(ui_->OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

Tueber::~Tueber() = default;

void Tueber::ShowAbout()
{
    exec();
}

void Tueber::reject()
{
    // Escape answers like OK.
    accept();
}

}  // namespace rmk40
