/*
 * Puts the settings path unchanged into the German write-failure text.
 */
#include "app/settings/SettingsError.h"

namespace rmk40 {

std::string WriteFailureMessage(const std::string& path)
{
    return "Kann nicht nach " + path + " schreiben";
}

}  // namespace rmk40
