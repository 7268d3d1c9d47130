#pragma once
// Open-dialog filters written as "Description|*.A; *.B|Other|*.C" (pairs of a
// description and a ';'-separated pattern list) in Qt's name-filter form.

#include <QString>
#include <QStringList>

namespace rmk40 {

// One Qt name filter per description: "Description (*.A *.B *.a *.b)". The
// patterns keep their order and are followed by their lower-case and then
// their upper-case spellings, since file names here tell case apart. A
// description without patterns is left out.
QStringList QtNameFilters(const QString& openDialogFilter);

}  // namespace rmk40
