/*
 * Checks that a caption's font shrinks until the text fits its label, and returns to the design
 * size for a shorter text. The fixture sets up a small word-wrapping label, and the tests compare
 * its font size and the space its text needs.
 */
#include "app/platform/FittedCaption.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

namespace rmk40 {
namespace {

// A caption of the alarm table: two lines beside its LED.
class FittedCaption : public ::testing::Test {
protected:
    FittedCaption()
    {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(12);
        label.setFont(font);
        label.setWordWrap(true);
        label.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label.setGeometry(0, 0, 120, 22);
    }

    // Asks for the size of the font really in use, which can differ from the one requested.
    int Pixels() const { return QFontInfo(label.font()).pixelSize(); }

    bool TextFits() const
    {
        // The text is wrapped at the label's width in a rectangle of practically unlimited height,
        // so the result shows the height it needs. Width is compared too, since a single long word
        // cannot be wrapped.
        const QRect needed = QFontMetrics(label.font())
                                 .boundingRect(QRect(0, 0, label.width(), 100000),
                                               int(label.alignment()) | Qt::TextWordWrap, label.text());
        return needed.width() <= label.width() && needed.height() <= label.height();
    }

    QLabel label;
};

TEST_F(FittedCaption, AShortNameKeepsTheDesignFont)
{
    ShowFitted(label, QStringLiteral("Containertür"));
    EXPECT_EQ(label.text(), QStringLiteral("Containertür"));
    EXPECT_EQ(Pixels(), 12);
}

TEST_F(FittedCaption, ALongNameShrinksUntilItFitsAndAShortOneGetsTheDesignFontBack)
{
    const QString longest = QString::fromUtf8("Brandmelder Süd Raum 4.0 Hauptverteiler Ost 12");
    ShowFitted(label, longest);
    EXPECT_EQ(label.text(), longest);
    EXPECT_LT(Pixels(), 12);
    EXPECT_GE(Pixels(), kSmallestCaptionPixels);
    EXPECT_TRUE(TextFits());

    // The same label is used again, so this fails if shrinking starts from the last size and not
    // from the design font.
    ShowFitted(label, QStringLiteral("Phase 1"));
    EXPECT_EQ(Pixels(), 12);
}

TEST_F(FittedCaption, ANameThatNeverFitsStopsAtTheSmallestSize)
{
    // One word without a break: 46 letters in 120 pixels leave under 3 pixels each, so shrinking
    // has to end at the lower limit.
    ShowFitted(label, QString(46, QLatin1Char('W')));
    EXPECT_EQ(Pixels(), kSmallestCaptionPixels);
}

}  // namespace
}  // namespace rmk40
