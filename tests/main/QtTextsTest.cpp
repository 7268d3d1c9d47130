// Qt's own dialogs and standard buttons speak the program's language, as the
// program sets itself up.

#include "tests/support/AccessibleTree.h"
#include "tests/support/FindControl.h"
#include "tests/support/ModalDialogs.h"

#include "app/setup/QtFileChooser.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace rmk40::test {
namespace {

TEST(QtTexts, StandardButtonsAreGerman)
{
    // The box is never shown; its standard buttons exist with their texts as soon as it is
    // constructed.
    QMessageBox box(QMessageBox::Question, QStringLiteral("RMK40"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The ampersand marks the shortcut letter and belongs to the text, so a translation that loses
    // or moves it fails too.
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("&Nein"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Abbrechen"));
}

TEST(QtTexts, TheProgramsFileChooserIsGerman)
{
    QMap<QString, QString> shown;
    // Has to be arranged before ChooseFile, which does not return while its dialog is open. The
    // texts are copied into the map because the dialog is inspected only during that call.
    WhenModal([&shown](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // These are object names inside Qt's own file dialog, so the lookup depends on the chooser
        // using that dialog rather than the desktop's native one.
        for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
            shown[QString::fromLatin1(label)] = FindControl<QLabel>(*dialog, label)->text();
        auto* buttons = FindControl<QDialogButtonBox>(*dialog, "buttonBox");
        shown[QStringLiteral("open")] = buttons->button(QDialogButtonBox::Open)->text();
        shown[QStringLiteral("cancel")] = buttons->button(QDialogButtonBox::Cancel)->text();
        // Ends the modal dialog as a cancel would, which lets ChooseFile return with nullopt.
        dialog->reject();
    });
    QtFileChooser chooser;
    ChooserFilters filters;
    filters.nameFilters = QStringList {QStringLiteral("Alle Dateien (*)")};
    EXPECT_EQ(chooser.ChooseFile(nullptr, QStringLiteral("Sicherheitsalarm"), filters), std::nullopt);
    const QMap<QString, QString> german = {
        {"lookInLabel", QStringLiteral("Suchen in:")},
        {"fileNameLabel", QStringLiteral("Datei&name:")},
        {"fileTypeLabel", QStringLiteral("Dateien des Typs:")},
        {"open", QStringLiteral("&Öffnen")},
        {"cancel", QStringLiteral("Abbrechen")},
    };
    // Comparing whole maps makes a text that was never collected fail as well as a wrong one.
    EXPECT_EQ(shown, german);
}

}  // namespace
}  // namespace rmk40::test
