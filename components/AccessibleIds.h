#pragma once
// Design names for tests that drive the running program from the outside,
// the way assistive technology does. While shown, every widget's accessible
// description ends in " [#<objectName>]"; a top-level window without a name
// is named by its class, a standard button of a message box by its kind
// ("Ok", "Yes"). Not shown unless RMK40_ACCESSIBLE_IDS=1 at start, so that a
// screen reader hears only what is on the screen.

#include <QString>

class QWidget;

namespace rmk40components {

void showAccessibleIdsIfRequested();
void setAccessibleIdsShown(bool shown);
bool accessibleIdsShown();

// The name given in the suffix; empty when the widget has none.
QString accessibleId(const QWidget* widget);
// The description with the suffix while shown, else unchanged.
QString withAccessibleId(const QWidget* widget, const QString& description);

}  // namespace rmk40components
