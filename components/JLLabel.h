#pragma once
// TRotateLabel: a label that draws its caption turned by an angle and
// raised or recessed. At angle 0 it draws like a plain label; at any other
// angle the caption is drawn unchanged on one line and the box around the
// turned text is placed by the alignment (or sizes the label with AutoSize).

#include <QColor>
#include <QLabel>
#include <cstdint>

class TRotateLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(int Escapement READ Escapement WRITE setEscapement)
    Q_PROPERTY(TTextStyle TextStyle READ TextStyle WRITE setTextStyle)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent)
    Q_PROPERTY(bool ShowAccelChar READ ShowAccelChar WRITE setShowAccelChar)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption STORED false DESIGNABLE false)

public:
    enum TTextStyle : std::uint8_t { tsNone, tsRaised, tsRecessed };
    Q_ENUM(TTextStyle)

    explicit TRotateLabel(QWidget* parent = nullptr);

    int Escapement() const { return escapement_; }
    // Normalised to 0..360 (see normaliseEscapement); an unchanged value does nothing.
    void setEscapement(int value);
    TTextStyle TextStyle() const { return textStyle_; }
    void setTextStyle(TTextStyle value);
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool value);
    bool Transparent() const { return transparent_; }
    void setTransparent(bool value);
    // On: "&" marks the accelerator at angle 0. Off: "&" is drawn as is.
    bool ShowAccelChar() const { return showAccelChar_; }
    void setShowAccelChar(bool value);
    // Background colour; invalid means the palette's window colour.
    QColor Color() const;
    void setColor(const QColor& value);
    QString Caption() const { return text(); }
    void setCaption(const QString& value);

    // The setters under their capitalised names as well.
    void SetEscapement(int v) { setEscapement(v); }
    void SetTextStyle(TTextStyle v) { setTextStyle(v); }
    void SetAutoSize(bool v) { setAutoSize(v); }
    void SetTransparent(bool v) { setTransparent(v); }
    void SetShowAccelChar(bool v) { setShowAccelChar(v); }
    void SetColor(const QColor& v) { setColor(v); }
    void SetCaption(const QString& v) { setCaption(v); }

    // Moves rect's top-left corner to the origin of the turned text and
    // sizes the label (AutoSize) or shifts the box by the alignment.
    void PlaceRotatedText(QRect& rect, int angle, const QString& text);

    // Size of the turned box at the current angle, or the plain text size
    // at angle 0.
    QSize TextBoxSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int drawingFlags() const;
    void DrawLabelText(QPainter& p, const QRect& rect, int flags);
    void drawTextOver(QPainter& p, const QRect& rect, int flags, const QString& text);
    void DrawRotatedText(QPainter& p, QRect rect, const QString& text, int angle);
    void applyAutoSize();
    void scheduleAutoSize();
    void captionChanged();

    int escapement_ = 45;
    TTextStyle textStyle_ = tsRaised;
    bool autoSize_ = true;
    bool transparent_ = false;
    bool showAccelChar_ = true;
    QColor color_;
    bool autoSizePending_ = false;
    QString shownCaption_;  // caption seen by the last paint or setter
};
