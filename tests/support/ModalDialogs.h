#pragma once
// Driving modal windows from a test: the action runs inside the window's own
// modal loop, as an operator's clicks would.

#include <QApplication>
#include <QDialog>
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

// Runs a test's operator steps while a dialog is modal, i.e. from inside the
// dialog's own exec(). Create it before the call that shows the dialog:
//
//   WhileModal operator_(dialog, [&] { ...; Click(dialog, "Setzen"); });
//   EXPECT_TRUE(dialog.ShowReactions(cabinet));
//   EXPECT_TRUE(operator_.Ran());
//
// The steps must end the dialog; if they leave it open, that is a test
// failure and the dialog is ended so that the test does not hang.
class WhileModal {
public:
    WhileModal(QDialog& dialog, std::function<void()> steps);
    WhileModal(const WhileModal&) = delete;
    WhileModal& operator=(const WhileModal&) = delete;

    bool Ran() const { return ran_; }

private:
    void RunOnceModal();

    QDialog& dialog_;
    std::function<void()> steps_;
    QTimer timer_;
    bool ran_ = false;
};

}  // namespace rmk40::test
