#include "components/IndicatorPicture.h"

#include "components/ComponentsInit.h"

#include <QPainter>
#include <QWidget>

namespace rmk40components {

QImage loadIndicatorPicture(const QString& resourceName)
{
    if (resourceName.isEmpty())
        return {};
    ensureInitialised();
    return QImage(QLatin1String(kBitmapPrefix) + resourceName, "BMP");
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
