#include "app/platform/ShownSystemReason.h"

#include <QCoreApplication>

#include <string>

namespace rmk40 {

namespace {

// The texts are the translations' sources, under the context they are marked
// with.
QString Shown(const std::string& text)
{
    return text.empty() ? QString() : QCoreApplication::translate("SystemReason", text.c_str());
}

}  // namespace

QString ShownSystemReason(int error)
{
    return Shown(SystemReasonText(error));
}

QString ShownPortHint(int error, PortKind port)
{
    return Shown(SystemPortHint(error, port));
}

}  // namespace rmk40
