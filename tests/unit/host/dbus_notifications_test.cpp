/*
 * Checks that DBusNotifications sends desktop notifications over D-Bus and hands the message to a
 * fallback when that fails. The bus tests start a private dbus-daemon, put a fake notification
 * server on one connection and the object under test on another, and compare what arrives. Before
 * the first Notify the client asks the server for its capabilities, which decide whether the body
 * is escaped as markup. Replies arrive asynchronously, so the tests wait for a condition, or let
 * some time pass before they check that nothing happened. Without a bus, without a server or on a
 * refusal, the fallback log must receive the plain text.
 */
#include "host/linux/dbus_notifications.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/unit/host/x11_test_support.h"

namespace pictavo {
namespace {

using test::waitUntil;

// A notification server that records what it is asked to show, or refuses it.
class FakeNotificationServer : public QObject, protected QDBusContext {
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
        QVariantMap hints;
        int timeout;
    };
    std::vector<Call> calls;
    bool refuse = false;
    // What GetCapabilities answers; none: an error, as from a server without the method.
    std::optional<QStringList> capabilities = QStringList{"body", "body-markup"};
    // Also counts questions answered with an error, so the tests can tell asking once from asking
    // again after a failure.
    int capabilityQuestions = 0;

public slots:
    QStringList GetCapabilities() {
        ++capabilityQuestions;
        if (!capabilities) {
            // Once an error reply is sent, Qt ignores the slot's return value, so the empty list
            // below never reaches the caller.
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("no such method"));
            return {};
        }
        return *capabilities;
    }

    // Qt derives the D-Bus signature from these parameter types, here susssasa{sv}i. Changing one,
    // say uint to int, would keep the client's call from matching this slot.
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints,
                int timeout) {
        // Recorded before the refusal, so that a test can see that a refused notification did
        // arrive.
        calls.push_back({app, replaces, icon, summary, body, actions, hints, timeout});
        if (refuse) {
            sendErrorReply(QDBusError::Failed, QStringLiteral("not now"));
            return 0;
        }
        // The count serves as the notification id: the first shown gets 1, and a successful answer
        // is never 0.
        return static_cast<uint>(calls.size());
    }
};

// What the notifications hand on when the desktop does not show them.
struct FallbackLog {
    std::vector<std::pair<std::string, std::string>> messages;
    // The returned function keeps a pointer to this log, so the log must outlive the notifications
    // that hold it; the tests declare it first.
    DBusNotifications::Fallback fallback() {
        return [this](const std::string& title, const std::string& body) {
            messages.emplace_back(title, body);
        };
    }
};

// A private session bus of our own dbus-daemon, ended with the test.
class PrivateBusTest : public ::testing::Test {
protected:
    // A skip or a failed assertion here keeps the test body from running, but TearDown still runs,
    // possibly with no daemon started.
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
            GTEST_SKIP() << "dbus-daemon is not installed";
        }
        ASSERT_TRUE(dir_.isValid());
        QFile config(dir_.filePath(QStringLiteral("bus.conf")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        // The bus listens on a socket inside the temporary directory, so the tests never touch the
        // user's own session bus. The policy lets every connection own names and send to others,
        // which the fake server needs to claim the notification name. No service directories are
        // listed, so the daemon cannot start a real notification server on demand.
        config.write(
            QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                           "Configuration 1.0//EN\" \"http://www.freedesktop.org/standards/"
                           "dbus/1.0/busconfig.dtd\">\n<busconfig><type>session</type>"
                           "<listen>unix:path=%1</listen><auth>EXTERNAL</auth>"
                           "<policy context=\"default\"><allow send_destination=\"*\" "
                           "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                           "<allow own=\"*\"/></policy></busconfig>\n")
                .arg(dir_.filePath(QStringLiteral("bus")))
                .toUtf8());
        // Closing writes out the buffered text; the daemon must find the complete file when it
        // starts.
        config.close();
        // With --nofork the daemon remains this QProcess's own child, so that TearDown can end it.
        // The address goes to file descriptor 1, the standard output read below.
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--config-file=") + config.fileName(),
                       QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(daemon_.waitForStarted(5000));
        // Clients can connect only once the daemon has printed its address, so this waits for a
        // whole line; trimming then removes the line break.
        ASSERT_TRUE(waitUntil([this] { return daemon_.canReadLine(); }, 5000));
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }

    void TearDown() override {
        // Qt keeps named connections for the whole process, so they are closed by name, before the
        // daemon goes away. This also frees the names, which several tests use again.
        for (const QString& name : connections_) {
            QDBusConnection::disconnectFromBus(name);
        }
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.terminate();
            daemon_.waitForFinished(5000);
        }
    }

    // Each name stands for a connection of its own. Server and client need different names, or
    // they would share one connection instead of talking across the bus.
    QDBusConnection connect(const QString& name) {
        connections_.push_back(name);
        return QDBusConnection::connectToBus(address_, name);
    }

    // Serves org.freedesktop.Notifications with `server` on the bus.
    void serve(FakeNotificationServer& server) {
        QDBusConnection bus = connect(QStringLiteral("pictavo-test-notify-server"));
        // The object is registered before the service name, so that nobody who finds the name can
        // call it while the object is still absent.
        ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                       QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }

private:
    // Declared before the process, so it is destroyed after it: the directory with the socket and
    // the configuration outlasts the daemon.
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
    QStringList connections_;
};

TEST(DBusNotificationsTest, WithoutABusTheMessageGoesToTheFallback) {
    FallbackLog fallbacks;
    {
        const QDBusConnection none =
            QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/pictavo-test-bus"),
                                          QStringLiteral("pictavo-test-no-notifications"));
        ASSERT_FALSE(none.isConnected());
        DBusNotifications notifications(none, QStringLiteral("pictavo"), fallbacks.fallback());
        notifications.notify("Pictavo", "Copied to clipboard & more");
        // Gives the fallback time to run in case it is called later from the event loop. The
        // notifications are still alive here, because they drop answers once they are gone.
        test::settle(50);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("pictavo-test-no-notifications"));
    // Exactly one message with its ampersand unchanged: escaping is meant for the server, not for
    // the fallback.
    EXPECT_EQ(fallbacks.messages, (std::vector<std::pair<std::string, std::string>>{
                                      {"Pictavo", "Copied to clipboard & more"}}));
}

// A null fallback is allowed. There is nothing to observe, so the test passes if notify and the
// time after it go by without a crash.
TEST(DBusNotificationsTest, WithoutABusOrAFallbackNothingHappens) {
    {
        const QDBusConnection none =
            QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/pictavo-test-bus"),
                                          QStringLiteral("pictavo-test-no-fallback"));
        DBusNotifications notifications(none, QStringLiteral("pictavo"), nullptr);
        notifications.notify("Pictavo", "Copied to clipboard");
        test::settle(50);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("pictavo-test-no-fallback"));
}

TEST(DBusNotificationsTest, MarkupCharactersAreEscaped) {
    EXPECT_EQ(DBusNotifications::escapeMarkup(QStringLiteral("<b>Down</b> & \"out\" >_<")),
              QStringLiteral("&lt;b&gt;Down&lt;/b&gt; &amp; \"out\" &gt;_&lt;"));
    // Text that already looks like an entity is escaped again, since the input is plain text: the
    // user must see &amp; exactly as it was written.
    EXPECT_EQ(DBusNotifications::escapeMarkup(QStringLiteral("&amp;")),
              QStringLiteral("&amp;amp;"));
    EXPECT_EQ(DBusNotifications::escapeMarkup(QStringLiteral("Saved to /home/a/b.png")),
              QStringLiteral("Saved to /home/a/b.png"));
}

using DBusNotificationsBusTest = PrivateBusTest;

TEST_F(DBusNotificationsBusTest, SendsNotifyWithTheBodyEscapedForMarkup) {
    FakeNotificationServer server;
    serve(server);
    FallbackLog fallbacks;
    DBusNotifications notifications(connect(QStringLiteral("pictavo-test-notify-client")),
                                    QStringLiteral("pictavo"), fallbacks.fallback());

    notifications.notify("Pictavo <3", "Upload failed (500): <b>Down</b> & out");
    // Server and client live in the same thread, so the call can reach the slot only while this
    // wait processes events.
    ASSERT_TRUE(waitUntil([&server] { return !server.calls.empty(); }));
    const FakeNotificationServer::Call& call = server.calls.front();
    // The application name is fixed and does not follow the title, which arrives as the summary.
    EXPECT_EQ(call.app, QStringLiteral("Pictavo"));
    // Zero asks for a new notification instead of replacing one shown earlier.
    EXPECT_EQ(call.replaces, 0u);
    EXPECT_EQ(call.icon, QStringLiteral("pictavo"));
    // The summary is plain text to every server; only the body may be markup.
    EXPECT_EQ(call.summary, QStringLiteral("Pictavo <3"));
    EXPECT_EQ(call.body, QStringLiteral("Upload failed (500): &lt;b&gt;Down&lt;/b&gt; &amp; out"));
    EXPECT_TRUE(call.actions.isEmpty());
    EXPECT_EQ(call.hints, (QVariantMap{{"desktop-entry", "io.github.pictavo.Pictavo"}}));
    EXPECT_EQ(call.timeout, 4000);
    // That something does not happen can be checked only after a while: a late fallback would show
    // the same message twice.
    test::settle(100);
    EXPECT_TRUE(fallbacks.messages.empty());
}

// Only a server that answers without body-markup gets the raw text. When the question itself fails
// the body is escaped, as for a server that reads markup.
TEST_F(DBusNotificationsBusTest, TheBodyIsEscapedUnlessTheServerReadsNoMarkup) {
    struct Case {
        std::optional<QStringList> capabilities;
        QString body;
    };
    const Case cases[] = {
        {QStringList{"body", "body-markup", "actions"}, QStringLiteral("a &lt;b&gt; &amp; c")},
        {QStringList{"body"}, QStringLiteral("a <b> & c")},
        {std::nullopt, QStringLiteral("a &lt;b&gt; &amp; c")},
    };
    int round = 0;
    for (const Case& c : cases) {
        FakeNotificationServer server;
        server.capabilities = c.capabilities;
        // A new pair of connection names per round, such as pictavo-test-markup-0-server, keeps a
        // round from reusing the connections of the one before.
        const QString name = QStringLiteral("pictavo-test-markup-%1").arg(round++);
        QDBusConnection bus = connect(name + QStringLiteral("-server"));
        ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                       QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
        DBusNotifications notifications(connect(name + QStringLiteral("-client")),
                                        QStringLiteral("pictavo"));
        notifications.notify("Pictavo", "a <b> & c");
        // Sent before events are processed, so the answer about capabilities cannot have arrived
        // yet. Both messages must wait for the same question and go out once it is answered.
        notifications.notify("Pictavo", "a <b> & c");
        ASSERT_TRUE(waitUntil([&server] { return server.calls.size() == 2; }));
        EXPECT_EQ(server.calls[0].body, c.body);
        EXPECT_EQ(server.calls[1].body, c.body);
        // Asked once for both, while the first was held.
        EXPECT_EQ(server.capabilityQuestions, 1);
        // The server's connection stays open until TearDown, so the name is given up by hand;
        // otherwise the next round could not register it on its own connection.
        bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    }
}

// Here the second message is sent after the first has been delivered, so the remembered answer is
// used, where the test above shares a question still under way. The escaped ampersand shows that
// the remembered answer still counts.
TEST_F(DBusNotificationsBusTest, TheCapabilitiesAreAskedForOnlyOnce) {
    FakeNotificationServer server;
    serve(server);
    DBusNotifications notifications(connect(QStringLiteral("pictavo-test-notify-client")),
                                    QStringLiteral("pictavo"));
    notifications.notify("Pictavo", "one");
    ASSERT_TRUE(waitUntil([&server] { return server.calls.size() == 1; }));
    notifications.notify("Pictavo", "two & three");
    ASSERT_TRUE(waitUntil([&server] { return server.calls.size() == 2; }));
    EXPECT_EQ(server.calls[1].body, QStringLiteral("two &amp; three"));
    EXPECT_EQ(server.capabilityQuestions, 1);
}

// No server is registered, so the bus itself answers the calls with an error, and that error has
// to lead to the fallback.
TEST_F(DBusNotificationsBusTest, ABusWithoutANotificationServerFallsBack) {
    FallbackLog fallbacks;
    DBusNotifications notifications(connect(QStringLiteral("pictavo-test-notify-client")),
                                    QStringLiteral("pictavo"), fallbacks.fallback());
    notifications.notify("Pictavo", "Upload failed: <b>Down</b>");
    ASSERT_TRUE(waitUntil([&fallbacks] { return !fallbacks.messages.empty(); }));
    // Unescaped: the tray shows plain text.
    EXPECT_EQ(fallbacks.messages, (std::vector<std::pair<std::string, std::string>>{
                                      {"Pictavo", "Upload failed: <b>Down</b>"}}));
}

// The capabilities question succeeds here and only Notify fails. One call and one fallback message
// show that the refusal is neither retried nor reported twice.
TEST_F(DBusNotificationsBusTest, ANotificationTheServerRefusesFallsBack) {
    FakeNotificationServer server;
    server.refuse = true;
    serve(server);
    FallbackLog fallbacks;
    DBusNotifications notifications(connect(QStringLiteral("pictavo-test-notify-client")),
                                    QStringLiteral("pictavo"), fallbacks.fallback());
    notifications.notify("Pictavo", "Copied to clipboard");
    ASSERT_TRUE(waitUntil([&fallbacks] { return !fallbacks.messages.empty(); }));
    EXPECT_EQ(server.calls.size(), 1u);
    EXPECT_EQ(fallbacks.messages.size(), 1u);
}

// With no server on the bus this message would normally go to the fallback, as shown above. The
// object is destroyed before the error reply is processed, so the late answer must find nothing
// left to call.
TEST_F(DBusNotificationsBusTest, AnswersAfterTheNotificationsAreGoneAreDropped) {
    FallbackLog fallbacks;
    {
        DBusNotifications notifications(connect(QStringLiteral("pictavo-test-notify-client")),
                                        QStringLiteral("pictavo"), fallbacks.fallback());
        notifications.notify("Pictavo", "Copied to clipboard");
    }
    // Long enough for the pending reply to arrive while the fallback log still exists to record a
    // wrong call.
    test::settle(200);
    EXPECT_TRUE(fallbacks.messages.empty());
}

}  // namespace
}  // namespace pictavo

#include "dbus_notifications_test.moc"
