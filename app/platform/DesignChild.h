#pragma once
// A control of a generated window design, found by the object name the
// design gives it (AlarmSources.def names the controls of the sources' rows).

#include <QString>
#include <QWidget>

#include <stdexcept>
#include <string>
#include <string_view>

namespace rmk40 {

// The child named name; a design without it is a build fault and throws.
template <typename Widget>
Widget* DesignChild(const QWidget& window, std::string_view name)
{
    const QString objectName = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    if (Widget* widget = window.findChild<Widget*>(objectName))
        return widget;
    throw std::runtime_error("the window design " + window.objectName().toStdString() + " lacks " + std::string(name));
}

}  // namespace rmk40
