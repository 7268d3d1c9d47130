// The real file chooser: which files each filter entry lists, the entry for
// files with the execute bit among them.

#include "app/setup/QtFileChooser.h"
#include "app/setup/ExecutableFilesFilter.h"
#include "tests/support/FindControl.h"
#include "tests/support/QtWaitFor.h"
#include "tests/support/ScopedCurrentDirectory.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace rmk40::test {
namespace {

// The last two entries share the pattern *, so the pattern cannot tell them apart. The filter for
// the execute bit has to go by the entry itself.
const QString kBatches = QStringLiteral("Stapeldateien (*.BAT)");
const QString kExecutables = QStringLiteral("Programme mit Ausführungsrecht (*)");
const QString kAll = QStringLiteral("Alle Dateien (*)");

bool WriteFile(const QDir& directory, const QString& name, bool executable)
{
    QFile file(directory.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n") < 0)
        return false;
    file.close();
    // Permissions are set outright, not added to those the file was created with, so the process's
    // umask cannot change which files count as executable.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    return file.setPermissions(permissions);
}

// The names the dialog lists in its directory.
QSet<QString> Listed(QFileDialog& dialog)
{
    // The dialog shows its files through a proxy that does the filtering. Rows are counted in the
    // proxy, so hidden files are left out, and the directory's index has to be mapped from the
    // file model first. Without such a proxy the set is empty and the comparisons fail.
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(dialog.proxyModel());
    auto* files = proxy != nullptr ? qobject_cast<QFileSystemModel*>(proxy->sourceModel()) : nullptr;
    if (files == nullptr)
        return {};
    const QModelIndex root = proxy->mapFromSource(files->index(dialog.directory().absolutePath()));
    QSet<QString> names;
    for (int row = 0; row < proxy->rowCount(root); ++row)
        names.insert(proxy->index(row, 0, root).data().toString());
    return names;
}

// Returns void because the ASSERT macros need it. A failed one leaves this function but not the
// calling test.
void ChooseEntry(QFileDialog& dialog, const QString& entry)
{
    auto* combo = FindControl<QComboBox>(dialog, "fileTypeCombo");
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(entry);
    ASSERT_GE(index, 0);
    combo->setCurrentIndex(index);
    // What the combo box emits on the operator's choice.
    emit combo->activated(index);
    emit combo->textActivated(entry);
}

TEST(QtFileChooser, ExecutablesEntryListsOnlyFilesWithTheExecuteBit)
{
    // ChooseFile is given no directory, so the test makes its own one current.
    ScopedCurrentDirectory directory;
    ASSERT_TRUE(directory.IsValid());
    const QDir here(directory.Path());
    ASSERT_TRUE(here.mkdir(QStringLiteral("Skripte")));
    ASSERT_TRUE(WriteFile(here, QStringLiteral("melde"), true));
    ASSERT_TRUE(WriteFile(here, QStringLiteral("notiz.txt"), false));
    ASSERT_TRUE(WriteFile(here, QStringLiteral("ALARM.BAT"), false));

    // Skripte is in all three sets, as directories stay visible under any entry. ALARM.BAT has no
    // execute bit, so it is listed by its suffix but not among the programs. The last case returns
    // to the entry selected at the start, after the full list has been shown.
    const struct {
        QString entry;
        QSet<QString> listed;
    } cases[] = {
        {kBatches, {"Skripte", "ALARM.BAT"}},
        {kAll, {"Skripte", "melde", "notiz.txt", "ALARM.BAT"}},
        {kExecutables, {"Skripte", "melde"}},
    };
    bool ran = false;
    // ChooseFile blocks, so the checks run from a timer inside the dialog's own event loop. Ticks
    // that come before the dialog is up do nothing.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        // Must come before the waits below: they process events, and a running timer would enter
        // this function again.
        poll.stop();
        ran = true;
        EXPECT_EQ(dialog->selectedNameFilter(), kExecutables);
        const QSet<QString> programs = {"Skripte", "melde"};
        // The file model fills in the background, so the listing is awaited rather than read once.
        EXPECT_TRUE(WaitWithEvents([&] { return Listed(*dialog) == programs; })) << Listed(*dialog).size();
        for (const auto& c : cases) {
            ChooseEntry(*dialog, c.entry);
            EXPECT_TRUE(WaitWithEvents([&] { return Listed(*dialog) == c.listed; }))
                << c.entry.toStdString() << " lists " << QStringList(Listed(*dialog).values()).join(',').toStdString();
        }
        dialog->reject();
    });
    poll.start();

    QtFileChooser chooser;
    const ChooserFilters filters {{kBatches, kExecutables, kAll}, kExecutables, kExecutables};
    EXPECT_FALSE(chooser.ChooseFile(nullptr, QStringLiteral("Programm"), filters).has_value());
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace rmk40::test
