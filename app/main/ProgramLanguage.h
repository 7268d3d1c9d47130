#pragma once
// The language the program speaks: German, its own, unless the desktop's
// locale asks for English. The texts are written in German; the English ones
// come from the translation built into the program, Qt's own dialogs from
// the translations Qt installs beside itself.

#include <QLocale>
#include <QStringList>

namespace rmk40 {

// The first of the languages the desktop asks for (QLocale::uiLanguages(),
// which holds LANGUAGE's list before LC_ALL, LC_MESSAGES and LANG) that the
// program speaks; German when it asks for none of them.
QLocale::Language ProgramLanguageFor(const QStringList& uiLanguages);

// Installs the texts of the language for every window made from now on,
// replacing those of an earlier call.
void UseProgramLanguage(QLocale::Language language);

}  // namespace rmk40
