/*
 * Probes the serial ports whenever the dialog is shown, fills the list from the results and turns
 * the accepted entry back into a port index. Disabled entries stay visible, so each use of the
 * list goes through Selectable.
 */
#include "app/main/Unit2.h"

#include "app/main/PortReasons.h"
#include "cabinet/PortProbe.h"

#include "ui_TForm2.h"

#include <QLineEdit>
#include <QStandardItemModel>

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

namespace {

bool Selectable(const QComboBox& list, int index)
{
    // The enabled state lives in the item model; with another kind of model any index from 0 up
    // counts as selectable.
    const auto* model = qobject_cast<const QStandardItemModel*>(list.model());
    return index >= 0 && (!model || model->item(index)->isEnabled());
}

int FirstSelectable(const QComboBox& list)
{
    for (int i = 0; i < list.count(); ++i)
        if (Selectable(list, i))
            return i;
    return -1;
}

}  // namespace

void TForm2::GetComAvail()
{
    QComboBox& list = *ui_->ComBox;
    list.clear();
    for (int n = 1; n <= 4; ++n) {
        const QString name = QStringLiteral("COM%1").arg(n);
        const cabinet::PortProbe probe = cabinet::ProbePort(n - 1);  // the library's mapping and exclusive open
        if (probe.Opens()) {
            list.addItem(name);
        } else if (probe.ExistsDespiteFailure()) {
            list.addItem(name);
            // addItem appends, so the new entry is the last one.
            const int added = list.count() - 1;
            list.setItemData(added, PortReasonText(probe.Device, probe.Error), Qt::ToolTipRole);
            if (auto* model = qobject_cast<QStandardItemModel*>(list.model()))
                model->item(added)->setEnabled(false);
        }
    }
    // The combo box selects the first entry added to an empty list, even one disabled afterwards,
    // so the selection is moved to a usable port.
    if (FirstSelectable(list) >= 0)
        list.setCurrentIndex(FirstSelectable(list));
}

void TForm2::ComClick()
{
    QComboBox& list = *ui_->ComBox;
    const int first = FirstSelectable(list);
    if (first >= 0) {
        // The match ignores case, so "com2" finds COM2; text that is not listed gives -1, which
        // Selectable refuses.
        const int listed = list.findText(list.currentText(), Qt::MatchFixedString);
        if (!Selectable(list, listed)) {
            // Falls back to the first usable port only when the current entry is itself disabled.
            list.setCurrentIndex(Selectable(list, list.currentIndex()) ? list.currentIndex() : first);
            list.setEditText(list.itemText(list.currentIndex()));
            list.lineEdit()->selectAll();
            return;
        }
        // The index comes from the name, since absent ports leave gaps in the list: with only COM1
        // and COM3 listed, COM3 is at position 1, but its digit 3 gives index 2.
        chosenIndex_ = list.itemText(listed).at(3).digitValue() - 1;
    }
    accept();
}

}  // namespace rmk40
