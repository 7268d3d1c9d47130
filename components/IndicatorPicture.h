#pragma once
// Drawing of the indicator pictures: the picture is loaded from the
// program's resources on every paint and drawn at (1, 1) at its own size.

#include <QImage>
#include <QString>

class QWidget;

namespace rmk40components {

// The picture of a resource name ("LED_ROT" ...); a null image when the
// name is empty or unknown.
QImage loadIndicatorPicture(const QString& resourceName);

// Draws the picture unscaled and opaque at (1, 1) of the widget; a missing
// picture draws nothing.
void paintIndicatorPicture(QWidget& widget, const QString& resourceName);

}  // namespace rmk40components
