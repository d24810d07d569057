/*
 * Tests how PortalAppearance learns from the desktop portal whether the user prefers dark. Each
 * fixture test starts a private dbus-daemon with two connections: a fake portal is published on
 * one, and the object under test gets the other. Reads and change signals thus cross a real bus,
 * although both ends live in this process and need its event loop, which is why the tests wait
 * with waitUntil and settle. The last two tests do without a bus and expect light and no log
 * output.
 */
#include "host/linux/portal_appearance.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusContext>
#include <QtDBus/QDBusVariant>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/unit/host/x11_test_support.h"

namespace pictavo {
namespace {

using test::settle;
using test::waitUntil;

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");

QDBusVariant wrap(const QVariant& value) {
    return QDBusVariant(value);
}

// org.freedesktop.portal.Settings as xdg-desktop-portal 1.18 has it: ReadOne and Read.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Sent as an unsigned 32-bit D-Bus value. Only 1 means dark in these tests; 0, 2 and the
    // undefined 7 are light.
    uint scheme = 0;
    // Read goes through ReadOne and is counted too, so a client that called both would show 2.
    int reads = 0;

    // Only sends the signal and leaves scheme alone. A client that answered the signal with a new
    // read would get the old value and fail FollowsChanges.
    void change(const QString& group, const QString& key, uint value) {
        emit SettingChanged(group, key, wrap(QVariant::fromValue(value)));
    }

public slots:
    QDBusVariant ReadOne(const QString& group, const QString& key) {
        ++reads;
        if (group != kAppearance || key != kColorScheme) {
            // This answers the call itself; Qt then does not send the empty value returned below.
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("Requested setting not found"));
            return {};
        }
        return wrap(QVariant::fromValue(scheme));
    }
    // The deprecated form: the value in one more variant.
    QDBusVariant Read(const QString& group, const QString& key) {
        const QDBusVariant value = ReadOne(group, key);
        return wrap(QVariant::fromValue(value));
    }

signals:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
};

// A portal from before version 2 of the interface: Read only.
class LegacyPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint scheme = 0;

public slots:
    // There is no ReadOne here, so a call to it fails on the bus and the client has to fall back
    // to this. The value arrives inside two variants, and both must be unwrapped.
    QDBusVariant Read(const QString&, const QString&) {
        return wrap(QVariant::fromValue(wrap(QVariant::fromValue(scheme))));
    }

signals:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
};

// Collects what Qt logs while it lives.
class MessageLog {
public:
    // Qt's handler is a plain function pointer and cannot capture an object, so the messages are
    // kept in a static list. It is cleared here, which means that only one log should live at a
    // time.
    MessageLog() {
        messages().clear();
        previous_ =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
                messages().push_back(text.toStdString());
            });
    }
    ~MessageLog() { qInstallMessageHandler(previous_); }
    static std::vector<std::string>& messages() {
        static std::vector<std::string> collected;
        return collected;
    }

private:
    QtMessageHandler previous_;
};

// A private session bus (no service activation), and one connection for the portal, one for
// the facility.
class PortalAppearanceTest : public ::testing::Test {
protected:
    // GoogleTest runs TearDown even after a skip or a failed assertion in here, so TearDown has to
    // cope with a daemon that never started and with null connections.
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
            GTEST_SKIP() << "dbus-daemon is not installed";
        }
        ASSERT_TRUE(dir_.isValid());
        const QString config = dir_.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(
                       "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                       "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/"
                       "busconfig.dtd\">\n<busconfig><type>session</type>"
                       "<listen>unix:path=%1</listen><auth>EXTERNAL</auth>"
                       "<policy context=\"default\">"
                       "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                       "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                       .arg(dir_.filePath(QStringLiteral("bus")))
                       .toUtf8());
        // Closing flushes the file, which the daemon reads as soon as it starts.
        file.close();
        // With --nofork the daemon stays the child that QProcess knows, so terminate() in TearDown
        // reaches it. The address is printed to standard output, where the next steps read it.
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        ASSERT_TRUE(daemon_.waitForStarted(5000));
        // A started process is not yet a listening one; the printed address is the sign that
        // clients can connect.
        ASSERT_TRUE(waitUntil([this] { return daemon_.canReadLine(); }, 5000));
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        portalBus_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address_, QStringLiteral("pictavo-test-portal")));
        clientBus_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address_, QStringLiteral("pictavo-test-client")));
        ASSERT_TRUE(portalBus_->isConnected());
        ASSERT_TRUE(clientBus_->isConnected());
    }

    // Resetting the pointers drops only the fixture's handles, since Qt keeps a named connection
    // until disconnectFromBus. If the names stayed taken, connectToBus in the next test would
    // return the old connection to a daemon that has ended.
    void TearDown() override {
        portalBus_.reset();
        clientBus_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("pictavo-test-portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("pictavo-test-client"));
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.terminate();
            daemon_.waitForFinished(5000);
        }
    }

    // The object goes first: a client that watches for the service name may read as soon as the
    // name appears, and must find the object there.
    void publish(QObject& portal) {
        ASSERT_TRUE(portalBus_->registerObject(
            kPath, &portal, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        ASSERT_TRUE(portalBus_->registerService(kService));
    }

    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
    std::unique_ptr<QDBusConnection> portalBus_;
    std::unique_ptr<QDBusConnection> clientBus_;
};

TEST_F(PortalAppearanceTest, ReadsDarkAtStart) {
    FakePortal portal;
    portal.scheme = 1;
    publish(portal);
    PortalAppearance appearance(*clientBus_);
    int changes = 0;
    // Setting the handler after construction is early enough, because the reply is handled only
    // once the event loop runs.
    appearance.setChangeHandler([&] { ++changes; });
    EXPECT_FALSE(appearance.prefersDark()) << "light until the portal answers";
    EXPECT_TRUE(waitUntil([&] { return appearance.prefersDark(); }));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(portal.reads, 1) << "ReadOne, not Read as well";
}

TEST_F(PortalAppearanceTest, NoPreferenceAndPreferLightAreLight) {
    for (const uint scheme : {0U, 2U, 7U}) {
        FakePortal portal;
        portal.scheme = scheme;
        publish(portal);
        PortalAppearance appearance(*clientBus_);
        ASSERT_TRUE(waitUntil([&] { return portal.reads == 1; }));
        // The read is counted before its reply is sent. Without this pause the check could see the
        // initial light instead of the effect of the value.
        settle(100);
        EXPECT_FALSE(appearance.prefersDark()) << scheme;
        // Frees the name and the path, so that publish in the next round can register a new portal
        // under them.
        portalBus_->unregisterService(kService);
        portalBus_->unregisterObject(kPath);
    }
}

TEST_F(PortalAppearanceTest, OlderPortalIsReadWithRead) {
    LegacyPortal portal;
    portal.scheme = 1;
    publish(portal);
    PortalAppearance appearance(*clientBus_);
    EXPECT_TRUE(waitUntil([&] { return appearance.prefersDark(); }));
}

TEST_F(PortalAppearanceTest, FollowsChanges) {
    FakePortal portal;
    publish(portal);
    PortalAppearance appearance(*clientBus_);
    int changes = 0;
    appearance.setChangeHandler([&] { ++changes; });
    ASSERT_TRUE(waitUntil([&] { return portal.reads == 1; }));
    settle(100);
    EXPECT_FALSE(appearance.prefersDark());

    portal.change(kAppearance, kColorScheme, 1);
    EXPECT_TRUE(waitUntil([&] { return appearance.prefersDark(); }));
    EXPECT_EQ(changes, 1);

    // Both signals carry 0, which would switch to light if the client overlooked the key or the
    // group.
    portal.change(kAppearance, QStringLiteral("accent-color"), 0);  // another setting
    portal.change(QStringLiteral("org.gnome.desktop.interface"), kColorScheme, 0);
    settle(200);
    EXPECT_TRUE(appearance.prefersDark());
    EXPECT_EQ(changes, 1);

    portal.change(kAppearance, kColorScheme, 2);
    EXPECT_TRUE(waitUntil([&] { return !appearance.prefersDark(); }));
    EXPECT_EQ(changes, 2);

    // From 2 to 0 the value differs but the preference does not, and the handler reports only the
    // preference.
    portal.change(kAppearance, kColorScheme, 0);  // still light: no change to report
    settle(200);
    EXPECT_EQ(changes, 2);
}

// The first read finds no portal, so the client has to notice the service name appearing later and
// read again. Signals must then work as usual, which the change to 0 checks.
TEST_F(PortalAppearanceTest, PortalThatStartsLaterIsRead) {
    PortalAppearance appearance(*clientBus_);
    settle(200);
    EXPECT_FALSE(appearance.prefersDark());
    FakePortal portal;
    portal.scheme = 1;
    publish(portal);
    EXPECT_TRUE(waitUntil([&] { return appearance.prefersDark(); }));
    portal.change(kAppearance, kColorScheme, 0);
    EXPECT_TRUE(waitUntil([&] { return !appearance.prefersDark(); }));
}

TEST_F(PortalAppearanceTest, NoPortalIsLightAndQuiet) {
    MessageLog log;
    PortalAppearance appearance(*clientBus_);
    settle(300);
    EXPECT_FALSE(appearance.prefersDark());
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(MessageLog::messages().empty()) << MessageLog::messages().front();
}

TEST(PortalAppearanceWithoutBusTest, IsLightAndQuiet) {
    MessageLog log;
    {
        const QDBusConnection none =
            QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/pictavo-test-bus"),
                                          QStringLiteral("pictavo-test-none"));
        ASSERT_FALSE(none.isConnected());
        PortalAppearance appearance(none);
        settle(100);
        EXPECT_FALSE(appearance.prefersDark());
    }
    // The block above has already destroyed the appearance and the connection handle, so anything
    // logged while they went away is in the list too.
    QDBusConnection::disconnectFromBus(QStringLiteral("pictavo-test-none"));
    EXPECT_TRUE(MessageLog::messages().empty()) << MessageLog::messages().front();
}

TEST(PortalAppearanceWithoutBusTest, MissingSessionBusIsLightAndQuiet) {
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) {
        GTEST_SKIP() << "runs where no session bus is set (Qt may have connected to it already)";
    }
    // In a child process: the session bus connection is made once per process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the threadsafe style the child runs the test binary afresh, so no earlier test has made
    // its session bus connection. It exits with 0 only if the appearance is light and nothing was
    // logged. The environment changes stay in the child.
    EXPECT_EXIT(
        {
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
            qunsetenv("DISPLAY");  // no X11 autolaunch of a bus either
            MessageLog log;
            PortalAppearance appearance;
            settle(200);
            std::exit(appearance.prefersDark() || !MessageLog::messages().empty() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace pictavo

#include "portal_appearance_test.moc"
