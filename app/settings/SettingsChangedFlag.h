#pragma once

namespace rmk40 {

// The "something worth saving was changed" flag. The main window owns one
// instance beside its MonitorSettings (member SettingsChanged) and hands a
// reference to whoever may change settings. It starts cleared and can only be
// set: once an operator change is made, the save prompt at shutdown must be
// offered, so there is deliberately no way to clear it.
class SettingsChangedFlag {
public:
    void Set() noexcept { isSet_ = true; }
    bool IsSet() const noexcept { return isSet_; }
    explicit operator bool() const noexcept { return isSet_; }

private:
    bool isSet_ = false;
};

}  // namespace rmk40
