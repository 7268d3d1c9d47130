/*
 * Sets or unsets one variable in the constructor and puts its earlier state back in the
 * destructor, so nested scopes on the same name must end in reverse order.
 */
#pragma once
// An environment variable set, or removed (nullopt), for a scope.

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace rmk40::test {

class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, std::optional<QByteArray> value)
        : name_(name), previous_(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        Set(value);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() { Set(previous_); }

private:
    void Set(const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(name_, *value);
        else
            qunsetenv(name_);
    }

    // Kept as a pointer, not copied, so the name must outlive the object.
    const char* name_;
    std::optional<QByteArray> previous_;
};

}  // namespace rmk40::test
