#pragma once
// TFAN: the fan symbol, running or stopped. The 32 x 32 picture is drawn at
// (1, 1) unscaled; a 17 x 17 indicator shows its top-left quarter.

#include <QWidget>
#include <cstdint>

class TFAN : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TFanSet FANSet READ FANSet WRITE setFANSet)

public:
    enum TFanSet : std::uint8_t { FANEin, FANAus };
    Q_ENUM(TFanSet)

    static constexpr int kDefaultSize = 17;

    explicit TFAN(QWidget* parent = nullptr);

    TFanSet FANSet() const { return fanSet_; }
    // Stores and repaints, also when the value is unchanged.
    void setFANSet(TFanSet value);
    void SetFANSet(TFanSet v) { setFANSet(v); }

    // "FAN_ON" for FANEin, "FAN_OFF" for FANAus, empty otherwise.
    static QString ResourceName(TFanSet value);
    QString ResourceName() const { return ResourceName(fanSet_); }

    QSize sizeHint() const override { return {kDefaultSize, kDefaultSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TFanSet fanSet_ = FANEin;
};
