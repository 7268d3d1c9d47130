/*
 * Shows one of two fan pictures according to a stored state. Setting the state requests a repaint
 * and sends a value and a checked notification; painting derives the picture name from the state
 * anew.
 */
#include "components/sfan.h"

#include "components/ComponentsAccessibility.h"
#include "components/ComponentsInit.h"
#include "components/IndicatorPicture.h"

TFAN::TFAN(QWidget* parent) : QWidget(parent)
{
    rmk40components::ensureInitialised();
    resize(kDefaultSize, kDefaultSize);
}

void TFAN::setFANSet(TFanSet value)
{
    fanSet_ = value;
    update();
    rmk40components::notifyValueChanged(this);
    rmk40components::notifyCheckedChanged(this);
}

QString TFAN::ResourceName(TFanSet value)
{
    switch (value) {
    case FANEin: return QStringLiteral("FAN_ON");
    case FANAus: return QStringLiteral("FAN_OFF");
    }
    // Reached only by a value that is no enumerator, for example one made by a cast.
    return {};
}

void TFAN::paintEvent(QPaintEvent* /*event*/)
{
    rmk40components::paintIndicatorPicture(*this, ResourceName());
}
