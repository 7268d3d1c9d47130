#include "app/main/ProgramLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace rmk40 {

namespace {

// The program's English, built into it from i18n/rmk40_en.ts.
constexpr const char* kOwnTranslations = ":/i18n";

struct InstalledTexts {
    std::unique_ptr<QTranslator> own;
    std::unique_ptr<QTranslator> qt;
};

InstalledTexts& Installed()
{
    static InstalledTexts texts;
    return texts;
}

// The translator for the language's file, null when there is none (German
// has none of the program's own: its texts are the source).
std::unique_ptr<QTranslator> Loaded(QLocale::Language language, const QString& name, const QString& directory)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(language), name, QStringLiteral("_"), directory))
        return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

}  // namespace

QLocale::Language ProgramLanguageFor(const QStringList& uiLanguages)
{
    for (const QString& name : uiLanguages) {
        const QLocale::Language language = QLocale(name).language();
        if (language == QLocale::German || language == QLocale::English)
            return language;
    }
    return QLocale::German;
}

void UseProgramLanguage(QLocale::Language language)
{
    InstalledTexts& installed = Installed();
    installed.own.reset();  // a translator removes itself when it goes
    installed.qt.reset();
    if (language != QLocale::German)
        installed.own = Loaded(language, QStringLiteral("rmk40"), QString::fromLatin1(kOwnTranslations));
    installed.qt = Loaded(language, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

}  // namespace rmk40
