#pragma once
// Walking a window the way assistive technology does: over the accessible
// interfaces Qt exposes, from the window down, each object once.

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Readable failures: gtest prints QStrings as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace rmk40::test {

inline void WalkAccessibleTree(QAccessibleInterface* node, const std::function<void(QAccessibleInterface*)>& visit,
                               QSet<const QObject*>& seen)
{
    if (!node || !node->isValid() || (node->object() && seen.contains(node->object())))
        return;
    if (node->object())
        seen.insert(node->object());
    visit(node);
    for (int i = 0; i < node->childCount(); ++i)
        WalkAccessibleTree(node->child(i), visit, seen);
}

inline void WalkAccessibleTree(QWidget& window, const std::function<void(QAccessibleInterface*)>& visit)
{
    QSet<const QObject*> seen;
    WalkAccessibleTree(QAccessible::queryAccessibleInterface(&window), visit, seen);
}

// The main window and the program's other windows it created.
inline QList<QWidget*> ProgramWindows(QWidget& mainWindow)
{
    QList<QWidget*> windows {&mainWindow};
    for (QDialog* dialog : mainWindow.findChildren<QDialog*>())
        windows << dialog;
    return windows;
}

// "&Beenden" reads as "Beenden", "&&" as "&".
inline QString WithoutMnemonic(QString text)
{
    static const QRegularExpression mark(QStringLiteral("&(.)"));
    return text.replace(mark, QStringLiteral("\\1"));
}

// The text a widget shows, where it shows one.
inline QString ShownText(const QWidget& w)
{
    if (const auto* menu = qobject_cast<const QMenu*>(&w))
        return WithoutMnemonic(menu->title());
    if (w.isWindow())
        return w.windowTitle();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&w))
        return WithoutMnemonic(button->text());
    if (const auto* label = qobject_cast<const QLabel*>(&w))
        return label->text();
    return {};
}

inline bool IsDesignName(const QString& name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// Windows read as their titles, buttons and check boxes as their texts
// without "&", captions as their texts (a text without a word as a name in
// words), and no control as its design name unless that is also the text it
// shows.
inline void ExpectNamesFromTheScreen(QWidget& window)
{
    int checked = 0;
    WalkAccessibleTree(window, [&](QAccessibleInterface* node) {
        auto* w = qobject_cast<QWidget*>(node->object());
        if (!w || !IsDesignName(w->objectName()))
            return;
        const QString name = node->text(QAccessible::Name);
        const QString shown = ShownText(*w);
        const std::string where = (window.objectName() + QLatin1Char('/') + w->objectName()).toStdString();
        const bool captionOnly = w->isWindow() || qobject_cast<QAbstractButton*>(w) || qobject_cast<QMenu*>(w)
            || (qobject_cast<QLabel*>(w) && !w->property("rmk40AccessibleCaption").isValid());
        // A text without a word ("...", "!") says nothing to the ear: the
        // control's name says what it is for.
        static const QRegularExpression word(QStringLiteral("\\w"));
        if (captionOnly && !shown.isEmpty() && !shown.contains(word)) {
            EXPECT_TRUE(name.contains(word)) << where << " reads as \"" << name.toStdString() << '"';
        } else if (captionOnly && !shown.isEmpty()) {
            EXPECT_EQ(name, shown) << where;
        }
        if (name == w->objectName()) {
            EXPECT_EQ(name, shown) << where << " reads as its design name";
        }
        ++checked;
    });
    EXPECT_GE(checked, 3) << window.objectName().toStdString();
}

}  // namespace rmk40::test
