/*
 * Appends a widget's design name to its accessible description and takes it off again on request.
 * Switching on tags the widgets that exist and installs an application-wide filter that tags later
 * ones when they are polished. The flag "shown" drives withAccessibleId, which tag and the
 * components' own interfaces both use, so it has to change before any widget is tagged. The
 * original description is kept in a dynamic property on the widget itself.
 */
#include "components/AccessibleIds.h"

#include "components/ComponentsAccessibility.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QMetaEnum>
#include <QWidget>

namespace rmk40components {

namespace {

bool shown = false;

// The description a plain widget had before its suffix was added.
constexpr const char* kPlainDescription = "rmk40PlainAccessibleDescription";

QString standardButtonName(const QWidget* widget)
{
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    const auto* box = widget->parentWidget() ? qobject_cast<const QDialogButtonBox*>(widget->parentWidget()) : nullptr;
    if (!button || !box)
        return {};
    // standardButton takes a non-const pointer but only looks the button up.
    const QDialogButtonBox::StandardButton kind = box->standardButton(const_cast<QAbstractButton*>(button));
    if (kind == QDialogButtonBox::NoButton)
        return {};
    const QMetaObject& meta = QDialogButtonBox::staticMetaObject;
    return QString::fromLatin1(meta.enumerator(meta.indexOfEnumerator("StandardButtons")).valueToKey(kind));
}

// Plain Qt widgets read their description from the widget, so the suffix
// goes there; the components' own interfaces add it themselves.
void tag(QWidget* widget)
{
    if (describesItself(widget) || accessibleId(widget).isEmpty())
        return;
    const QVariant plain = widget->property(kPlainDescription);
    QString base = widget->accessibleDescription();
    // On a second tagging the description already ends in the suffix, so the saved text is the
    // base again; otherwise "Stop [#stop]" would become "Stop [#stop] [#stop]". A description set
    // since then differs and becomes the new base.
    if (plain.isValid() && base == withAccessibleId(widget, plain.toString()))
        base = plain.toString();
    else if (base.isEmpty())
        base = widget->toolTip();  // what Qt reads when there is no description
    widget->setProperty(kPlainDescription, base);
    widget->setAccessibleDescription(withAccessibleId(widget, base));
}

void untag(QWidget* widget)
{
    const QVariant plain = widget->property(kPlainDescription);
    if (!plain.isValid())
        return;
    // Setting an invalid QVariant removes the dynamic property, which marks the widget as
    // untagged.
    widget->setProperty(kPlainDescription, QVariant());
    // A base that equals the tool tip is restored as empty, so Qt falls back to the tool tip
    // again.
    widget->setAccessibleDescription(widget->toolTip() == plain.toString() ? QString() : plain.toString());
}

// Widgets made later (message boxes, their buttons) are tagged before they
// are first shown.
class PolishTagger : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish && watched->isWidgetType())
            tag(static_cast<QWidget*>(watched));
        // The event is only observed; returning true would keep the widget from being polished.
        return false;
    }
};

PolishTagger* tagger = nullptr;

}  // namespace

void showAccessibleIdsIfRequested()
{
    if (qEnvironmentVariable("RMK40_ACCESSIBLE_IDS") == QLatin1String("1"))
        setAccessibleIdsShown(true);
}

void setAccessibleIdsShown(bool show)
{
    // Without an application object the call changes nothing, not even the flag, so a request at
    // start has to come after QApplication is constructed.
    if (show == shown || !qApp)
        return;
    shown = show;
    if (show) {
        tagger = new PolishTagger(qApp);
        qApp->installEventFilter(tagger);
    } else {
        // Destroying the filter object also removes it from the application.
        delete tagger;
        tagger = nullptr;
    }
    for (QWidget* widget : QApplication::allWidgets())
        show ? tag(widget) : untag(widget);
}

bool accessibleIdsShown()
{
    return shown;
}

QString accessibleId(const QWidget* widget)
{
    // An object name wins over the class name of a window and the kind of a standard button.
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    if (widget->isWindow())
        return QString::fromLatin1(widget->metaObject()->className());
    return standardButtonName(widget);
}

QString withAccessibleId(const QWidget* widget, const QString& description)
{
    if (!shown)
        return description;
    const QString id = accessibleId(widget);
    if (id.isEmpty())
        return description;
    const QString suffix = QStringLiteral("[#") + id + QLatin1Char(']');
    return description.isEmpty() ? suffix : description + QLatin1Char(' ') + suffix;
}

}  // namespace rmk40components
