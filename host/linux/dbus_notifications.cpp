/*
 * Sends messages to the desktop's notification server without blocking, and hands them to the
 * fallback when that fails. The first message triggers a question about the server's capabilities
 * and waits in waiting_ with those that follow; the answer releases them in order. Once markup_ is
 * known, notify sends directly. Replies arrive through the event loop, on watchers owned by
 * pending_.
 */
#include "host/linux/dbus_notifications.h"

#include "host/app_id.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace pictavo {
namespace {

QDBusMessage notificationsCall(const QString& method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                          QStringLiteral("/org/freedesktop/Notifications"),
                                          QStringLiteral("org.freedesktop.Notifications"), method);
}

}  // namespace

DBusNotifications::DBusNotifications(QString icon, Fallback fallback)
    : DBusNotifications(QDBusConnection::sessionBus(), std::move(icon), std::move(fallback)) {}

DBusNotifications::DBusNotifications(const QDBusConnection& bus, QString icon, Fallback fallback)
    : bus_(bus), icon_(std::move(icon)), fallback_(std::move(fallback)) {}

void DBusNotifications::notify(const std::string& title, const std::string& body) {
    Message message(title, body);
    // Without a bus the fallback runs inside notify itself; later failures reach it from the event
    // loop.
    if (!bus_.isConnected()) {
        handOn(message);
    } else if (markup_) {
        send(message);
    } else {
        waiting_.push_back(std::move(message));
        // Only the message that finds the list empty asks. A second one arriving before the answer
        // makes the size 2 and just waits, so one question is open at a time.
        if (waiting_.size() == 1) {
            askCapabilities();
        }
    }
}

void DBusNotifications::askCapabilities() {
    auto* watcher = new QDBusPendingCallWatcher(
        bus_.asyncCall(notificationsCall(QStringLiteral("GetCapabilities")), kReplyTimeoutMs),
        &pending_);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [this, watcher] {
        const QDBusPendingReply<QStringList> reply = *watcher;
        // Without an answer, nothing is known for later: asked again next time. The messages go
        // out escaped, and fall back if there is no server at all.
        if (!reply.isError()) {
            markup_ = reply.value().contains(QStringLiteral("body-markup"));
        }
        // The list is emptied before sending. After a failed question markup_ is still unset, and
        // the next notify must find an empty list or it would never ask again.
        for (const Message& message : std::exchange(waiting_, {})) {
            send(message);
        }
        watcher->deleteLater();
    });
}

void DBusNotifications::send(const Message& message) {
    const QString body = QString::fromStdString(message.second);
    QDBusMessage call = notificationsCall(QStringLiteral("Notify"));
    // The arguments follow the order and types of Notify: name, id to replace, icon, summary,
    // body, actions, hints, timeout. The 0 asks for a new notification and must be unsigned to
    // match the signature. With markup_ unknown, value_or(true) picks the escaped body.
    call << QStringLiteral("Pictavo") << 0u << icon_ << QString::fromStdString(message.first)
         << (markup_.value_or(true) ? escapeMarkup(body) : body) << QStringList() << hints()
         << kTimeoutMs;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kReplyTimeoutMs), &pending_);
    // The answer is the notification's id, of no use; only an error matters.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [this, watcher, message] {
                         if (watcher->isError()) {
                             handOn(message);
                         }
                         watcher->deleteLater();
                     });
}

// The desktop entry lets the server group our notifications under Pictavo's name and icon, and
// honour the user's settings for it.
QVariantMap DBusNotifications::hints() {
    return {{QStringLiteral("desktop-entry"), QStringLiteral(PICTAVO_APP_ID)}};
}

// One pass over the input, so the "&" of an entity just written is not escaped again: "a<b"
// becomes "a&lt;b". Text that already holds an entity is escaped too, and so appears as it was
// typed.
QString DBusNotifications::escapeMarkup(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('&')) {
            escaped += QLatin1String("&amp;");
        } else if (c == QLatin1Char('<')) {
            escaped += QLatin1String("&lt;");
        } else if (c == QLatin1Char('>')) {
            escaped += QLatin1String("&gt;");
        } else {
            escaped += c;
        }
    }
    return escaped;
}

void DBusNotifications::handOn(const Message& message) const {
    // The fallback is optional; without one the message is dropped silently.
    if (fallback_) {
        fallback_(message.first, message.second);
    }
}

}  // namespace pictavo
