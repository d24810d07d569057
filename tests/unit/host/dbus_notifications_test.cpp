#include "host/linux/dbus_notifications.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "tests/unit/host/x11_test_support.h"

namespace pictavo {
namespace {

using test::waitUntil;

// A notification server that records what it is asked to show.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call {
        QString app;
        uint replaces;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        int timeout;
    };
    std::vector<Call> calls;

public slots:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap&, int timeout) {
        calls.push_back({app, replaces, icon, summary, body, actions, timeout});
        return static_cast<uint>(calls.size());
    }
};

TEST(DBusNotificationsTest, WithoutABusNothingHappens) {
    {
        const QDBusConnection none =
            QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/pictavo-test-bus"),
                                          QStringLiteral("pictavo-test-no-notifications"));
        ASSERT_FALSE(none.isConnected());
        DBusNotifications notifications(none, QStringLiteral("pictavo"));
        notifications.notify("Copied to clipboard", "");
        test::settle(50);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("pictavo-test-no-notifications"));
}

TEST(DBusNotificationsTest, SendsNotifyToTheService) {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
        GTEST_SKIP() << "dbus-daemon is not installed";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile config(dir.filePath(QStringLiteral("bus.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                                "Configuration 1.0//EN\" \"http://www.freedesktop.org/standards/"
                                "dbus/1.0/busconfig.dtd\">\n<busconfig><type>session</type>"
                                "<listen>unix:path=%1</listen><auth>EXTERNAL</auth>"
                                "<policy context=\"default\"><allow send_destination=\"*\" "
                                "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                "<allow own=\"*\"/></policy></busconfig>\n")
                     .arg(dir.filePath(QStringLiteral("bus")))
                     .toUtf8());
    config.close();
    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                  QStringLiteral("--print-address=1")});
    ASSERT_TRUE(daemon.waitForStarted(5000));
    ASSERT_TRUE(waitUntil([&daemon] { return daemon.canReadLine(); }, 5000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    {
        FakeNotificationServer server;
        QDBusConnection serverBus =
            QDBusConnection::connectToBus(address, QStringLiteral("pictavo-test-notify-server"));
        ASSERT_TRUE(serverBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                             &server, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(serverBus.registerService(QStringLiteral("org.freedesktop.Notifications")));
        DBusNotifications notifications(
            QDBusConnection::connectToBus(address, QStringLiteral("pictavo-test-notify-client")),
            QStringLiteral("pictavo"));

        notifications.notify("Upload failed: ", "The server did not answer in 30 seconds");
        ASSERT_TRUE(waitUntil([&server] { return !server.calls.empty(); }));
        const FakeNotificationServer::Call& call = server.calls.front();
        EXPECT_EQ(call.app, QStringLiteral("Pictavo"));
        EXPECT_EQ(call.replaces, 0u);
        EXPECT_EQ(call.icon, QStringLiteral("pictavo"));
        EXPECT_EQ(call.summary, QStringLiteral("Upload failed: "));
        EXPECT_EQ(call.body, QStringLiteral("The server did not answer in 30 seconds"));
        EXPECT_TRUE(call.actions.isEmpty());
        EXPECT_EQ(call.timeout, 4000);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("pictavo-test-notify-server"));
    QDBusConnection::disconnectFromBus(QStringLiteral("pictavo-test-notify-client"));
    daemon.terminate();
    daemon.waitForFinished(5000);
}

}  // namespace
}  // namespace pictavo

#include "dbus_notifications_test.moc"
