#include "app/eventlog/TLOGView.h"

#include "app/eventlog/EventLog.h"
#include "app/platform/ApplicationTitle.h"
#include "ui_TLOGView.h"

#include <QMessageBox>
#include <QStyle>

namespace rmk40 {

TLOGView::TLOGView(const EventLog& log, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TLOGView>()), log_(log)
{
    ui_->setupUi(this);
    ui_->BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    ui_->LOGMemo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

TLOGView::~TLOGView() = default;

QString TLOGView::LoadLog()
{
    const EventLog::LoadResult result = log_.Load();
    if (!result.loaded)
        return result.error;
    ui_->LOGMemo->setPlainText(result.text);
    return {};
}

void TLOGView::ShowLog()
{
    const QString error = LoadLog();
    if (!error.isEmpty()) {
        QMessageBox::critical(parentWidget(), ApplicationTitle(), error);
        return;
    }
    exec();
}

}  // namespace rmk40
