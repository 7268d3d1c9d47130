#include "app/main/ApplicationSetup.h"

#include "components/AccessibleIds.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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

// Qt's own texts (the file chooser's "Suchen in:", the standard buttons'
// "Abbrechen") in the program's language, from the translations Qt installs
// beside itself. Without them Qt shows its English.
void UseQtTextsInProgramLanguage()
{
    auto* translator = new QTranslator(qApp);
    if (translator->load(QLocale(ProgramLanguage), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

}  // namespace

void SetUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("rmk40mon"));
    UseDesignFonts();
    UseQtTextsInProgramLanguage();
    rmk40components::showAccessibleIdsIfRequested();
}

}  // namespace rmk40
