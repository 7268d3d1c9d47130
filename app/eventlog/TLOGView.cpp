/*
 * Fills the dialog's text box with the log file's text and the lines still queued in EventLog.
 * ShowLog calls LoadLog first, reports a failure in a box, and runs the dialog only if the file
 * was read or lines are queued.
 */
#include "app/eventlog/TLOGView.h"

#include "app/eventlog/EventLog.h"
#include "app/eventlog/EventLogTexts.h"
#include "app/platform/ApplicationTitle.h"
#include "app/platform/ShownFileResult.h"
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

// Defined here because the unique_ptr needs the complete Ui::TLOGView to delete it, and the header
// only declares that class.
TLOGView::~TLOGView() = default;

FileResult TLOGView::LoadLog()
{
    const EventLog::LoadResult loaded = log_.Load();
    const QStringList held = log_.PendingText();
    if (!loaded.result && held.isEmpty())
        return loaded.result;
    // Empty after a failed load, so the box then shows the held lines alone.
    QString text = loaded.text;
    for (const QString& line : held)
        text += EventLogTexts::HeldLineMark() + line + u'\n';
    ui_->LOGMemo->setPlainText(text);
    return loaded.result;
}

void TLOGView::ShowLog()
{
    const FileResult loaded = LoadLog();
    if (!loaded)
        QMessageBox::critical(parentWidget(), ApplicationTitle(), ShownText(loaded));
    // Lines held in memory are shown even when the file cannot be read.
    if (loaded || log_.PendingLines() > 0)
        exec();
}

}  // namespace rmk40
