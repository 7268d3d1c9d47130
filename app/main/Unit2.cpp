#include "app/main/Unit2.h"

#include "driver/PosixPort.h"

#include "ui_TForm2.h"

#include <QLineEdit>

namespace rmk40 {

TForm2::TForm2(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TForm2>())
{
    ui_->setupUi(this);
    setFixedSize(size());
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &TForm2::ComClick);
}

TForm2::~TForm2() = default;

std::int32_t TForm2::ChoosePort()
{
    return exec() == QDialog::Accepted ? chosenIndex_ : NotChosen;
}

void TForm2::showEvent(QShowEvent* event)
{
    GetComAvail();
    QDialog::showEvent(event);
}

void TForm2::GetComAvail()
{
    ui_->ComBox->clear();
    PosixPort probe;  // the same mapping and exclusive open as the library
    for (int n = 1; n <= 4; ++n)
        if (probe.PortAvailable(n - 1))
            ui_->ComBox->addItem(QStringLiteral("COM%1").arg(n));
    if (ui_->ComBox->count() > 0)
        ui_->ComBox->setCurrentIndex(0);
}

void TForm2::ComClick()
{
    QComboBox& list = *ui_->ComBox;
    if (list.count() > 0) {
        const int listed = list.findText(list.currentText(), Qt::MatchFixedString);
        if (listed < 0) {
            list.setCurrentIndex(list.currentIndex() < 0 ? 0 : list.currentIndex());
            list.setEditText(list.itemText(list.currentIndex()));
            list.lineEdit()->selectAll();
            return;
        }
        chosenIndex_ = list.itemText(listed).at(3).digitValue() - 1;
    }
    accept();
}

}  // namespace rmk40
