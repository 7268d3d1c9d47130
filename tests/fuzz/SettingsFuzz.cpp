// libFuzzer target: the monitoring program's settings file, read whole as the
// program reads it at its start (every section and key, the integers in
// their decimal and hexadecimal forms), and the profile text under it: read
// and written back unchanged it keeps every byte, and a value set can be
// read back.

#include "FuzzCheck.h"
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
    fuzz::Check(document.Content() == text, "the text comes back unchanged", document.Content());
    document.SetValue("Fuzz", "Key", "value");
    fuzz::Check(document.Value("fuzz", "KEY") == "value", "a value set reads back", document.Content());
    return 0;
}
