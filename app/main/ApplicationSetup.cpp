#include "app/main/ApplicationSetup.h"

#include "components/AccessibleIds.h"

#include <QApplication>
#include <QFont>

namespace rmk40 {

namespace {

// The designs' sizes were made for the classic Windows faces; the Liberation
// faces have their metrics, so texts take the room the designs give them.
constexpr const char* kSans = "Liberation Sans";
constexpr const char* kSerif = "Liberation Serif";
constexpr int kDesignPointSize = 8;

void UseDesignFonts()
{
    QFont::insertSubstitution(QStringLiteral("Arial"), QString::fromLatin1(kSans));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QString::fromLatin1(kSans));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QString::fromLatin1(kSerif));
    QFont font(QString::fromLatin1(kSans), kDesignPointSize);
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
}

}  // namespace

void SetUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("rmk40mon"));
    UseDesignFonts();
    rmk40components::showAccessibleIdsIfRequested();
}

}  // namespace rmk40
