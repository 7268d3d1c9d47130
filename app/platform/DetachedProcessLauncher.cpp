#include "app/platform/DetachedProcessLauncher.h"

#include <QProcess>

namespace rmk40 {

bool DetachedProcessLauncher::StartProgram(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments);
}

}  // namespace rmk40
