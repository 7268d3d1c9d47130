/*
 * Shows a lamp picture chosen by two independent properties, colour and state. The setters store,
 * request a repaint and notify without comparing against the old value. Painting finds the picture
 * name in a table indexed by both enums, so the order of the enumerators must match its rows and
 * columns.
 */
#include "components/sled.h"

#include "components/ComponentsAccessibility.h"
#include "components/ComponentsInit.h"
#include "components/IndicatorPicture.h"

#include <array>

namespace {

constexpr int kColours = 9;
constexpr int kStates = 3;

// Rows by colour family, columns Ein, Aus, Deact. Tue is the two-colour
// status lamp: red in alarm, green without.
constexpr std::array<std::array<const char*, kStates>, kColours> kPictures {{
    {"LED_ROT", "LED_GRUEN", "LED_GRAU"},
    {"LED_ROT", "LED_ROT_DUNKEL", "LED_GRAU"},
    {"LED_BLAU", "LED_BLAU_DUNKEL", "LED_GRAU"},
    {"LED_GRUEN", "LED_GRUEN_DUNKEL", "LED_GRAU"},
    {"LED_GELB", "LED_GELB_DUNKEL", "LED_GRAU"},
    {"LED_MANGENTA", "LED_MANGENTA_DUNKEL", "LED_GRAU"},
    {"LED_GRAU", "LED_SCHWARZ", "LED_GRAU"},
    {"LED_CYAN", "LED_CYAN_DUNKEL", "LED_GRAU"},
    {"LED_WEISS", "LED_GRAU_DUNKEL", "LED_GRAU"},
}};

}  // namespace

TLED::TLED(QWidget* parent) : QWidget(parent)
{
    rmk40components::ensureInitialised();
    resize(kDefaultSize, kDefaultSize);
}

void TLED::setLEDFarbe(TLEDFarbeType value)
{
    farbe_ = value;
    update();
    rmk40components::notifyValueChanged(this);
}

// Sends the checked notification as well, which a change of colour alone does not.
void TLED::setLEDEinAus(TLEDEinAusType value)
{
    einAus_ = value;
    update();
    rmk40components::notifyValueChanged(this);
    rmk40components::notifyCheckedChanged(this);
}

QString TLED::ResourceName(TLEDFarbeType farbe, TLEDEinAusType einAus)
{
    // The unsigned cast turns a negative value into a huge one, so the upper bounds alone keep
    // both indices inside the table; anything outside gives an empty name.
    const auto row = static_cast<std::size_t>(farbe);
    const auto column = static_cast<std::size_t>(einAus);
    if (row >= kPictures.size() || column >= kStates)
        return {};
    return QString::fromLatin1(kPictures[row][column]);
}

void TLED::paintEvent(QPaintEvent* /*event*/)
{
    rmk40components::paintIndicatorPicture(*this, ResourceName());
}
