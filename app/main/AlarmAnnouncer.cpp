#include "app/main/AlarmAnnouncer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QWidget>

namespace rmk40 {

namespace {

constexpr const char* kNotice = "rmk40AlarmNotice";

// Its name is the message.
QAccessibleInterface* NoticeFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QWidget") && object && object->property(kNotice).toBool())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

}  // namespace

AlarmAnnouncer::AlarmAnnouncer(QWidget& window) : notice_(new QWidget(&window))
{
    static const bool installed = [] {
        QAccessible::installFactory(NoticeFactory);
        return true;
    }();
    (void)installed;
    notice_->setObjectName(QStringLiteral("AlarmNotice"));
    notice_->setProperty(kNotice, true);
    // Nothing to see: the board shows the alarm in its lamp.
    notice_->setGeometry(0, 0, 0, 0);
    notice_->hide();
}

QString AlarmAnnouncer::BeginMessage(const QString& caption)
{
    return QCoreApplication::translate("AlarmAnnouncer", "Alarm: %1").arg(caption);
}

QString AlarmAnnouncer::EndMessage(const QString& caption)
{
    return QCoreApplication::translate("AlarmAnnouncer", "Alarm beendet: %1").arg(caption);
}

// Appearing is what a screen reader reads a notification on.
void AlarmAnnouncer::Announce(const QStringList& messages)
{
    if (messages.isEmpty())
        return;
    notice_->hide();
    notice_->setAccessibleName(messages.join(QStringLiteral(". ")));
    notice_->show();
}

}  // namespace rmk40
