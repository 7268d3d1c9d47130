#pragma once
// Driving modal windows from a test: the action runs inside the window's own
// modal loop, as an operator's clicks would.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace rmk40::test {

// Runs `action` on the next modal window that opens (checked every 10 ms).
inline void WhenModal(std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start();
}

// Answers the next message box with its default button; keeps its text and
// title where asked. A modal window of another kind is left alone.
inline void AnswerMessageBox(QString* text = nullptr, QString* title = nullptr)
{
    WhenModal([text, title](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return;
        if (text)
            *text = box->text();
        if (title)
            *title = box->windowTitle();
        box->accept();
    });
}

}  // namespace rmk40::test
