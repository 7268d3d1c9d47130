#include "app/main/AlarmBoard.h"

#include "components/sled.h"

#include <QLabel>

#include <stdexcept>
#include <string>

namespace rmk40 {

namespace {

template <typename Widget>
Widget* Resolve(const QWidget& window, std::string_view name)
{
    const QString objectName = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    if (Widget* widget = window.findChild<Widget*>(objectName))
        return widget;
    throw std::runtime_error("the window design " + window.objectName().toStdString() + " lacks " + std::string(name));
}

}  // namespace

AlarmBoard::AlarmBoard(const QWidget& window)
{
    std::size_t next = 0;
    for (const AlarmSource* source : EvaluatedSources())
        entries_[next++] = {source, Resolve<TLED>(window, source->Led), Resolve<QLabel>(window, source->Caption)};
}

const AlarmBoardEntry& AlarmBoard::Of(const AlarmSource& source) const
{
    for (const AlarmBoardEntry& entry : entries_)
        if (entry.Source == &source)
            return entry;
    throw std::out_of_range("the source is not on the alarm table");
}

}  // namespace rmk40
