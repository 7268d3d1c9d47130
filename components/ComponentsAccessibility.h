#pragma once
// What the display components tell assistive technology, without pixels:
//   TLED          value "Ein", "Aus" or "Deact"; description colour family
//                 and state ("Tue Aus")
//   TFAN          value and description "FANEin" or "FANAus"
//   TTrend        value the newest value; description the newest value and,
//                 with toTwin, "; " and the newest twin value ("23; 35")
//   TRotateLabel  name the caption (accelerator marks removed at angle 0),
//                 description its accessibleName
// The name of an indicator or chart is its accessibleName, else its
// objectName (the control name of the window design).

#include <QString>

class QAccessibleInterface;
class QObject;
class QWidget;

namespace rmk40components {

QAccessibleInterface* componentsAccessibleFactory(const QString& className, QObject* object);

// Tell an active screen reader that what the widget shows has changed.
void notifyValueChanged(QWidget* widget);
void notifyNameChanged(QWidget* widget);

}  // namespace rmk40components
