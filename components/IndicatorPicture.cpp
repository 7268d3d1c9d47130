#include "components/IndicatorPicture.h"

#include "components/ComponentsInit.h"

#include <QHash>
#include <QPainter>
#include <QWidget>

namespace rmk40components {

QImage loadIndicatorPicture(const QString& resourceName)
{
    if (resourceName.isEmpty())
        return {};
    ensureInitialised();
    // Decoded once: the board repaints its lamps and fan every few seconds,
    // and a bitmap read from the resources each time costs more than the
    // drawing. Pictures are used on the window thread only.
    static QHash<QString, QImage> decoded;
    auto found = decoded.constFind(resourceName);
    if (found == decoded.constEnd())
        found = decoded.insert(resourceName, QImage(QLatin1String(kBitmapPrefix) + resourceName, "BMP"));
    return *found;
}

void paintIndicatorPicture(QWidget& widget, const QString& resourceName)
{
    const QImage picture = loadIndicatorPicture(resourceName);
    if (picture.isNull())
        return;
    QPainter p(&widget);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(1, 1), picture);
}

}  // namespace rmk40components
