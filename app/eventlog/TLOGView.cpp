#include "app/eventlog/TLOGView.h"

#include "app/eventlog/EventLog.h"
#include "app/eventlog/EventLogTexts.h"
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
    const QStringList held = log_.PendingText();
    if (!result.loaded && held.isEmpty())
        return result.error;
    QString text = result.loaded ? result.text : QString();
    for (const QString& line : held)
        text += EventLogTexts::HeldLineMark() + line + u'\n';
    ui_->LOGMemo->setPlainText(text);
    return result.loaded ? QString() : result.error;
}

void TLOGView::ShowLog()
{
    const QString error = LoadLog();
    if (!error.isEmpty())
        QMessageBox::critical(parentWidget(), ApplicationTitle(), error);
    // Lines held in memory are shown even when the file cannot be read.
    if (error.isEmpty() || log_.PendingLines() > 0)
        exec();
}

}  // namespace rmk40
