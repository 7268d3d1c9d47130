#pragma once
// Finding a dialog's controls by their design names and working them as the
// operator does.

#include "tests/support/FindControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace rmk40::test {

// The control named name; a name missing from the design ends the test run,
// since the steps run inside the dialog's event loop where nothing can be thrown.
template <typename Control>
Control& Find(const QWidget& dialog, const char* name)
{
    Control* control = FindControl<Control>(dialog, name);
    if (control == nullptr)
        qFatal("no control %s in the design", name);
    return *control;
}

inline QLineEdit& Edit(const QWidget& dialog, const char* name)
{
    return Find<QLineEdit>(dialog, name);
}
inline QCheckBox& Box(const QWidget& dialog, const char* name)
{
    return Find<QCheckBox>(dialog, name);
}
inline QLabel& Label(const QWidget& dialog, const char* name)
{
    return Find<QLabel>(dialog, name);
}
inline QComboBox& List(const QWidget& dialog, const char* name)
{
    return Find<QComboBox>(dialog, name);
}

inline void Click(const QWidget& dialog, const char* name)
{
    QTest::mouseClick(&Find<QPushButton>(dialog, name), Qt::LeftButton);
}

// Types text into the widget key by key. Unlike QTest::keyClicks it also
// types characters beyond ASCII ("ü", "ß").
inline void Type(QWidget& widget, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, &widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Replaces the edit's text by typing.
inline void Retype(QLineEdit& edit, const QString& text)
{
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    Type(edit, text);
}

// How the operator can abort a dialog: its abort button, or Escape.
enum class AbortBy { Button, Escape };

inline void Abort(QWidget& dialog, const char* abortButton, AbortBy by)
{
    if (by == AbortBy::Button)
        Click(dialog, abortButton);
    else
        QTest::keyClick(&dialog, Qt::Key_Escape);
}

inline const char* NameOf(AbortBy by)
{
    return by == AbortBy::Button ? "abort button" : "Escape";
}

}  // namespace rmk40::test
