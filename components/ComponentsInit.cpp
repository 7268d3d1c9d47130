#include "components/ComponentsInit.h"

#include "components/ComponentsAccessibility.h"

#include <QAccessible>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerBitmapResources()
{
    Q_INIT_RESOURCE(components);
}

namespace rmk40components {

void ensureInitialised()
{
    // A static library's resources and factories are not registered by
    // static constructors (the linker may drop them), so do it on first use.
    static const bool done = [] {
        registerBitmapResources();
        QAccessible::installFactory(componentsAccessibleFactory);
        return true;
    }();
    (void)done;
}

}  // namespace rmk40components
