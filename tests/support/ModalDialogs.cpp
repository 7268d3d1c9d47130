/*
 * Polls with a zero-interval timer until the given dialog is the visible, active modal window,
 * then runs the steps once inside its event loop.
 */
#include "tests/support/ModalDialogs.h"

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

namespace rmk40::test {

WhileModal::WhileModal(QDialog& dialog, std::function<void()> steps) : dialog_(dialog), steps_(std::move(steps))
{
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { RunOnceModal(); });
    timer_.start();
}

void WhileModal::RunOnceModal()
{
    if (QApplication::activeModalWidget() != &dialog_ || !dialog_.isVisible())
        return;
    // Stopped first, as steps that run an event loop of their own would otherwise be started
    // again.
    timer_.stop();
    ran_ = true;
    steps_();
    if (dialog_.isVisible()) {
        ADD_FAILURE() << "the steps left the dialog open";
        dialog_.done(QDialog::Rejected);
    }
}

}  // namespace rmk40::test
