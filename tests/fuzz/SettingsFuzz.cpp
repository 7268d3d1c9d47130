// libFuzzer target: the monitoring program's settings file, read whole as the
// program reads it at its start (every section and key, the integers in
// their decimal and hexadecimal forms), and the profile text under it: read
// and written back unchanged it keeps every byte, and a value set can be
// read back.

#include "MemoryFile.h"

#include "app/settings/IniDocument.h"
#include "app/settings/MonitorSettings.h"
#include "app/settings/SettingsFile.h"
#include "app/settings/TIniFile.h"

#include <string>

using namespace rmk40;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::MemoryFile file(data, size);
    MonitorSettings settings;
    LoadSettings(settings, TIniFile(file.Path()));

    const std::string text(reinterpret_cast<const char*>(data), size);
    IniDocument document(text);
    if (document.Content() != text)
        __builtin_trap();
    document.SetValue("Fuzz", "Key", "value");
    if (document.Value("fuzz", "KEY") != "value")
        __builtin_trap();
    return 0;
}
