#pragma once
// A control of a window found by its design name (objectName), with a test
// failure naming what is missing.

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

namespace rmk40::test {

template <class Control>
Control* FindControl(const QObject& window, const char* designName)
{
    Control* control = window.findChild<Control*>(QString::fromLatin1(designName));
    if (control == nullptr)
        ADD_FAILURE() << "no control " << designName << " of the expected class in "
                      << window.objectName().toStdString();
    return control;
}

}  // namespace rmk40::test
