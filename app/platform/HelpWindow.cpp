/*
 * Shows one local HTML file in a text browser that fills the window and is loaded afresh by each
 * ShowDocument call.
 */
#include "app/platform/HelpWindow.h"

#include <QCoreApplication>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace rmk40 {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_QuitOnClose, false);
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(720, 600);
}

void HelpWindow::ShowDocument(const QString& path)
{
    browser_->clearHistory();
    // setSource does not reload an address it already shows, so the empty one goes first;
    // otherwise reopening the same path would keep the old text.
    browser_->setSource(QUrl());
    browser_->setSource(QUrl::fromLocalFile(path));
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? QCoreApplication::translate("HelpWindow", "Hilfe") : title);
    show();
    raise();
    activateWindow();
}

}  // namespace rmk40
