#pragma once
// Runs a test's operator steps while a dialog is modal, i.e. from inside the
// dialog's own exec(). Create it before the call that shows the dialog:
//
//   WhileModal operator_(dialog, [&] { ...; Click(dialog, "Setzen"); });
//   EXPECT_TRUE(dialog.ShowReactions(true));
//   EXPECT_TRUE(operator_.Ran());
//
// The steps must end the dialog; if they leave it open, that is a test
// failure and the dialog is ended so that the test does not hang.

#include <QTimer>

#include <functional>

class QDialog;

namespace rmk40::test {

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
