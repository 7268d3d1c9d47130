#pragma once
// What the display components tell assistive technology, without pixels:
//   TLED          a read-only check box, ticked in alarm, half-ticked
//                 without a state; value and description the alarm state in
//                 German: "Alarm", "kein Alarm" or "nicht verwendet"
//   TFAN          a read-only check box, ticked while the fan runs; value and
//                 description "Ein" or "Aus"
//   TTrend        value the newest value; description the newest value and,
//                 with toTwin, "; " and the newest twin value ("23; 35")
//   TRotateLabel  name the caption (accelerator marks removed at angle 0),
//                 description its accessibleDescription
// The name of an indicator or chart is its accessibleName, else what its
// caption label shows now (setAccessibleCaption), else the text of the label
// whose buddy it is: what a sighted operator reads beside it.
// Descriptions carry the design name while accessible ids are shown.

#include <QString>

class QAccessibleInterface;
class QLabel;
class QObject;
class QWidget;

namespace rmk40components {

QAccessibleInterface* componentsAccessibleFactory(const QString& className, QObject* object);
// Names a component after what the label shows, also after the label's text
// changes. Unlike a buddy, it leaves an "&" in the text as it is.
void setAccessibleCaption(QWidget* component, const QLabel* caption);

// True for the components whose interfaces above describe them.
bool describesItself(const QObject* object);

// Tell an active screen reader that what the widget shows has changed.
void notifyValueChanged(QWidget* widget);
void notifyNameChanged(QWidget* widget);
// Tell it that an indicator's tick changed.
void notifyCheckedChanged(QWidget* widget);

}  // namespace rmk40components
