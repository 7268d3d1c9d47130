#include "app/main/uber.h"

#include "app/main/BoardArt.h"
#include "app/main/DialogFrame.h"

#include "ui_Tueber.h"

#include <QCloseEvent>

namespace rmk40 {

Tueber::Tueber(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::Tueber>())
{
    ui_->setupUi(this);
    WithoutCloseBox(*this);
    ui_->Image1->setPixmap(BoardArt::DeviceIcon(64));
    connect(ui_->OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

Tueber::~Tueber() = default;

void Tueber::ShowAbout()
{
    exec();
}

void Tueber::closeEvent(QCloseEvent* event)
{
    event->ignore();  // only OK closes it
}

void Tueber::reject()
{
    // Escape answers like OK.
    accept();
}

}  // namespace rmk40
