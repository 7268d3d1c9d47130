#pragma once
// The desktop's screen-saver inhibit service, played by a test. It runs in a
// thread of its own, so that the blocking calls of the code under test get
// their answers.

#include <QDBusConnection>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

namespace rmk40::test {

class FakeScreenSaverService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    struct Inhibition {
        QString applicationName;
        QString reason;
        unsigned cookie = 0;
    };

    // Registers the service name and the object at path on the connection.
    FakeScreenSaverService(QDBusConnection connection, const QString& path);
    ~FakeScreenSaverService() override;

    bool IsRegistered() const { return registered_; }
    QList<Inhibition> Inhibitions() const;
    QList<unsigned> Releases() const;

public Q_SLOTS:
    unsigned Inhibit(const QString& applicationName, const QString& reason);
    void UnInhibit(unsigned cookie);

private:
    QDBusConnection connection_;
    QString path_;
    QThread thread_;
    bool registered_ = false;
    mutable QMutex mutex_;
    QList<Inhibition> inhibitions_;
    QList<unsigned> releases_;
};

}  // namespace rmk40::test
