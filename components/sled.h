#pragma once
// TLED: a lamp of one colour family, lit, dark or deactivated. It has no
// background of its own: outside the 15 x 15 picture the parent shows.

#include <QWidget>
#include <cstdint>

class TLED : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TLEDFarbeType LEDFarbe READ LEDFarbe WRITE setLEDFarbe)
    Q_PROPERTY(TLEDEinAusType LEDEinAus READ LEDEinAus WRITE setLEDEinAus)

public:
    enum TLEDFarbeType : std::uint8_t { Tue, Rot, Blau, Gruen, Gelb, Mangenta, Grau, Cyan, Weiss };
    Q_ENUM(TLEDFarbeType)
    enum TLEDEinAusType : std::uint8_t { Ein, Aus, Deact };
    Q_ENUM(TLEDEinAusType)

    static constexpr int kDefaultSize = 17;

    explicit TLED(QWidget* parent = nullptr);

    TLEDFarbeType LEDFarbe() const { return farbe_; }
    // Stores and repaints, also when the value is unchanged.
    void setLEDFarbe(TLEDFarbeType value);
    TLEDEinAusType LEDEinAus() const { return einAus_; }
    void setLEDEinAus(TLEDEinAusType value);
    void SetLEDFarbe(TLEDFarbeType v) { setLEDFarbe(v); }
    void SetLEDEinAus(TLEDEinAusType v) { setLEDEinAus(v); }

    // The picture shown for a colour and a state ("LED_GRUEN" for Tue/Aus);
    // empty for values outside the enumerations.
    static QString ResourceName(TLEDFarbeType farbe, TLEDEinAusType einAus);
    QString ResourceName() const { return ResourceName(farbe_, einAus_); }

    QSize sizeHint() const override { return {kDefaultSize, kDefaultSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TLEDFarbeType farbe_ = Tue;
    TLEDEinAusType einAus_ = Ein;
};
